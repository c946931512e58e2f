#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A CUPS scheduler of the test's own: private configuration, spool, logs
// and a Unix socket in one temporary folder; this process and the CUPS
// tools it runs talk only to it (CUPS_SERVER). Queues print to a PDF file.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();

    // Starts cupsd and points this process at it. On failure, error() says why.
    bool start();
    // Stops cupsd; the socket stays pointed at, so clients find no scheduler.
    void stop();
    bool isRunning() const;
    // Freezes the running scheduler (SIGSTOP) and lets it go on (SIGCONT):
    // a service that takes connections but never answers.
    bool freeze();
    bool thaw();

    // A queue with the generic PDF driver whose device is outputFile().
    bool addPdfQueue(const QString &name);
    bool makeDefault(const QString &name);
    // Runs a CUPS tool (lpadmin, cupsreject, ...) against this scheduler.
    bool run(const QString &tool, const QStringList &arguments);

    QString outputFile() const;
    // Number of jobs the scheduler has finished, over all queues.
    int completedJobs();
    // True once no job is waiting or printing; false after timeoutMs.
    bool waitUntilIdle(int timeoutMs = 60000);

    QString error() const { return m_error; }
    // The scheduler's error log, for failure messages.
    QString log() const;

private:
    QString tool(const QString &name) const;
    QString capture(const QString &tool, const QStringList &arguments, bool *ok = nullptr);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_cupsd;
    QString m_error;
};

// pdftotext -layout of a PDF; "" when it cannot be read.
QString pdfText(const QString &pdf, int firstPage = 0, int lastPage = 0);
// Pages of a PDF by pdfinfo; 0 when it cannot be read.
int pdfPageCount(const QString &pdf);

// One word of a PDF page, in points from the page's top-left corner.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};
struct PdfLayout {
    double pageWidth = 0, pageHeight = 0;
    QList<PdfWord> words;
};
// Word boxes by pdftotext -bbox.
PdfLayout pdfWords(const QString &pdf);
