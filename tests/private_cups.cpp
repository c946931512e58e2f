/*
 * Runs a private CUPS scheduler for tests inside a temporary folder, with its own configuration
 * and Unix socket, and points this process and every CUPS tool it starts at it through environment
 * variables. start must succeed before addPdfQueue, makeDefault, completedJobs or waitUntilIdle
 * are used. A queue made by addPdfQueue prints through a file device into out.pdf, which pdfText,
 * pdfPageCount and pdfWords read back with pdftotext and pdfinfo. freeze and thaw suspend and
 * resume the scheduler with signals, and failures leave their reason in m_error.
 */
#include "private_cups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    // Succeeds only when every byte of the UTF-8 text was written; a short write counts as
    // failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// Filters run as an unprivileged user and must reach these folders.
bool openUp(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther
                                           | QFileDevice::ExeOther);
}

QString runQuietly(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that hangs for 60 seconds is killed and counts as failed; standard output comes
    // first, then standard error, so messages carry both.
    const bool finished = process.waitForFinished(60000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!finished)
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

PrivateCups::PrivateCups()
    // A Unix socket path must stay short.
    : m_dir(QStringLiteral("/tmp/zykcups-XXXXXX"))
{
}

PrivateCups::~PrivateCups()
{
    // Stops the scheduler so that it never outlives the object.
    stop();
}

QString PrivateCups::tool(const QString &name) const
{
    // PATH first, then the sbin folders, which an ordinary user's PATH often lacks; empty when the
    // tool is nowhere.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

bool PrivateCups::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString cupsd = tool(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        m_error = QStringLiteral("cupsd not found (Debian package cups)");
        return false;
    }
    const QDir dir(m_dir.path());
    // Every folder the configuration names is made before the configuration is written.
    for (const char *sub : {"conf", "state", "cache", "spool", "tmp", "log", "home"}) {
        if (!dir.mkpath(QLatin1String(sub))) {
            m_error = QStringLiteral("cannot make %1").arg(QLatin1String(sub));
            return false;
        }
    }
    const bool root = ::geteuid() == 0;
    QString files = QStringLiteral("ServerRoot %1/conf\n"
                                   "StateDir %1/state\n"
                                   "CacheDir %1/cache\n"
                                   "RequestRoot %1/spool\n"
                                   "TempDir %1/tmp\n"
                                   "AccessLog %1/log/access_log\n"
                                   "ErrorLog %1/log/error_log\n"
                                   "PageLog %1/log/page_log\n"
                                   "Printcap %1/printcap\n"
                                   "FileDevice Yes\n")
                        .arg(m_dir.path());
    // Run by root, cupsd starts its filters as lp; otherwise as this user.
    if (root)
        files += QStringLiteral("User lp\nGroup lp\nSystemGroup root\n");
    const QString socket = dir.filePath(QStringLiteral("cups.sock"));
    // Anyone on the socket may do anything: it is ours alone.
    const QString conf = QStringLiteral("Listen %1\n"
                                        "LogLevel debug\n"
                                        "Browsing No\n"
                                        "BrowseLocalProtocols none\n"
                                        "WebInterface No\n"
                                        "DefaultPolicy open\n"
                                        "<Policy open>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                             .arg(socket);
    const QString confFile = dir.filePath(QStringLiteral("conf/cupsd.conf"));
    const QString filesFile = dir.filePath(QStringLiteral("conf/cups-files.conf"));
    if (!writeFile(confFile, conf) || !writeFile(filesFile, files)) {
        m_error = QStringLiteral("cannot write the configuration");
        return false;
    }
    // The empty name opens up the temporary folder itself; conf is left out here and gets 0755
    // just below, readable but not writable by the filter user.
    for (const char *sub : {"", "state", "cache", "spool", "tmp", "log"})
        openUp(dir.filePath(QLatin1String(sub)));
    QFile::setPermissions(dir.filePath(QStringLiteral("conf")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);

    // This process and every CUPS tool it starts see only this scheduler;
    // no user or system lpoptions choose another default.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    qputenv("CUPS_SERVERROOT", dir.filePath(QStringLiteral("conf")).toLocal8Bit());
    // HOME is pointed at the empty home folder, so no per-user CUPS settings are read.
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so this QProcess owns it and can stop it; -c and -s name
    // the two configuration files written above.
    m_cupsd->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), confFile, QStringLiteral("-s"), filesFile});
    if (!m_cupsd->waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd did not start: %1").arg(m_cupsd->errorString());
        return false;
    }
    // A started process is not yet a listening scheduler: poll every 50 ms for up to 30 seconds,
    // and report an early exit with its output and the end of the error log.
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (m_cupsd->state() != QProcess::Running) {
            m_error = QStringLiteral("cupsd ended: %1\n%2").arg(QString::fromLocal8Bit(m_cupsd->readAll()), log());
            return false;
        }
        bool ok = false;
        // Both the phrase and a zero exit status are required before the scheduler counts as
        // ready.
        if (QFileInfo::exists(socket) && capture(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &ok)
                                                 .contains(QLatin1String("scheduler is running"))
            && ok)
            return true;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("cupsd did not answer\n%1").arg(log());
    return false;
}

void PrivateCups::stop()
{
    if (!m_cupsd)
        return;
    if (m_cupsd->state() != QProcess::NotRunning) {
        // A process held by SIGSTOP would not act on SIGTERM until continued, so it is thawed
        // first; after 10 seconds it is killed and given 5 more.
        thaw();
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(10000)) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(5000);
        }
    }
    // Once reset, isRunning is false and a second stop does nothing.
    m_cupsd.reset();
}

bool PrivateCups::isRunning() const
{
    return m_cupsd && m_cupsd->state() == QProcess::Running;
}

bool PrivateCups::freeze()
{
    // A suspended scheduler leaves jobs and client requests hanging; false when it is not running
    // or the signal fails.
    return isRunning() && ::kill(pid_t(m_cupsd->processId()), SIGSTOP) == 0;
}

bool PrivateCups::thaw()
{
    return isRunning() && ::kill(pid_t(m_cupsd->processId()), SIGCONT) == 0;
}

QString PrivateCups::capture(const QString &name, const QStringList &arguments, bool *ok)
{
    const QString program = tool(name);
    if (program.isEmpty()) {
        if (ok)
            *ok = false;
        // The text says which tool is missing, and run passes that text into m_error.
        return QStringLiteral("%1 not found").arg(name);
    }
    return runQuietly(program, arguments, ok);
}

bool PrivateCups::run(const QString &name, const QStringList &arguments)
{
    bool ok = false;
    const QString output = capture(name, arguments, &ok);
    // m_error holds the command and its output, e.g. "lpadmin -d pdf: " followed by what lpadmin
    // printed.
    if (!ok)
        m_error = QStringLiteral("%1 %2: %3").arg(name, arguments.join(QLatin1Char(' ')), output);
    return ok;
}

QString PrivateCups::outputFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("out.pdf"));
}

bool PrivateCups::addPdfQueue(const QString &name)
{
    // The file device writes as the scheduler's filter user.
    QFile out(outputFile());
    // The file is made up front and given mode 0666 so the filter user can write into it;
    // truncation empties it for each new queue.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    out.close();
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                       | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    // -E enables the queue and lets it accept jobs; -m takes the generic PDF driver, which must be
    // installed.
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                           QStringLiteral("file://") + outputFile(), QStringLiteral("-m"),
                                           QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd")});
}

bool PrivateCups::makeDefault(const QString &name)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

int PrivateCups::completedJobs()
{
    bool ok = false;
    const QString listing = capture(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                                               QStringLiteral("-o")},
                                    &ok);
    if (!ok)
        return -1;
    // One completed job per non-empty line; -1 when lpstat fails.
    return int(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

bool PrivateCups::waitUntilIdle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        bool ok = false;
        // Idle means lpstat -o succeeded and listed nothing; it polls every 100 ms, and on timeout
        // m_error receives the long listing.
        const QString pending = capture(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &ok);
        if (ok && pending.trimmed().isEmpty())
            return true;
        QThread::msleep(100);
    }
    m_error = QStringLiteral("jobs still pending:\n%1")
                  .arg(capture(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-o")}));
    return false;
}

QString PrivateCups::log() const
{
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("log/error_log")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The end tells what went wrong last.
    const QByteArray all = file.readAll();
    // Only the last 6000 bytes are kept; empty when the log cannot be opened.
    return QString::fromUtf8(all.right(6000));
}

QString pdfText(const QString &pdf, int firstPage, int lastPage)
{
    // -layout keeps column positions, and the trailing "-" sends the text to standard output. A
    // page number of 0 or less sets no bound, so firstPage 2 with lastPage 0 reads from page 2 to
    // the end; failure gives an empty string.
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (firstPage > 0)
        arguments << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0)
        arguments << QStringLiteral("-l") << QString::number(lastPage);
    arguments << pdf << QStringLiteral("-");
    bool ok = false;
    const QString text = runQuietly(QStringLiteral("pdftotext"), arguments, &ok);
    return ok ? text : QString();
}

int pdfPageCount(const QString &pdf)
{
    bool ok = false;
    const QString info = runQuietly(QStringLiteral("pdfinfo"), {pdf}, &ok);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption).match(info);
    // Matches a line such as "Pages: 3"; 0 when pdfinfo fails or prints no such line.
    return ok && match.hasMatch() ? match.captured(1).toInt() : 0;
}

PdfLayout pdfWords(const QString &pdf)
{
    bool ok = false;
    const QString html = runQuietly(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")},
                                    &ok);
    PdfLayout layout;
    if (!ok)
        return layout;
    // Static, so each pattern is compiled once. In the -bbox output each page and each word stand
    // on their own line, so every word takes the number of the latest page, counting from 1.
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int pageNumber = 0;
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = page.match(line); m.hasMatch()) {
            ++pageNumber;
            // Overwritten for each page, so the layout keeps the size of the last page.
            layout.pageWidth = m.captured(1).toDouble();
            layout.pageHeight = m.captured(2).toDouble();
        } else if (const QRegularExpressionMatch w = word.match(line); w.hasMatch()) {
            QString text = w.captured(5);
            // &amp; is decoded last, so "&amp;lt;" becomes "&lt;" and not "<".
            text.replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            layout.words << PdfWord{pageNumber, w.captured(1).toDouble(), w.captured(2).toDouble(),
                                    w.captured(3).toDouble(), w.captured(4).toDouble(), text};
        }
    }
    return layout;
}
