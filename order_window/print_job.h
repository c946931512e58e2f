#pragma once

#include "order_printer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace zykgen {

// Printing needs Qt's PDF or print support and the platform's print client
// with a score of libraries of their own. Most runs never print, so they
// live in a module beside the program, loaded on the first print only.
inline constexpr char kPrintModuleName[] = "zykgen-printing";

// One print of the order form at a time, on a thread of its own, so that
// the windows keep drawing and answering while the print service works.
class PrintJob : public QObject {
    Q_OBJECT
public:
    // moduleFolder: where the printing module lies (the program's folder).
    explicit PrintJob(const QString &moduleFolder, QObject *parent = nullptr);
    // Abandons a print still running and waits a moment for it to stop; a
    // print stuck in the print service is left behind, never waited for.
    ~PrintJob() override;

    // Prints text; finished() follows on this object's thread, also when the
    // module is missing or broken, and at the latest after the bound (not
    // counting the time the system's dialog asks the user), as "not printed
    // so far". Ignored while a print runs.
    void start(const QString &text);
    bool isRunning() const { return m_running; }

signals:
    void finished(const zykgen::PrintResult &result);

private:
    // What a print's thread shares with the job; it outlives a job that
    // stopped waiting for it.
    struct Thread {
        PrintControl control;
        std::atomic_bool done{false};
    };

    void report(const PrintResult &result);
    void giveUp();
    // Joins the print's thread if it has ended; otherwise lets it go.
    void releaseThread();

    QString m_moduleFolder;
    bool m_running = false;
    // Joined when it has ended: the thread and everything it held (Qt's
    // per-thread data among it) are gone. One stuck in the print service is
    // detached instead and tells nobody.
    std::thread m_thread;
    std::shared_ptr<Thread> m_shared;
    QTimer *m_bound = nullptr;
};

} // namespace zykgen
