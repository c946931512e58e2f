#include "print_job.h"

#include "order_printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QPointer>

#include <chrono>

namespace zykgen {

namespace {

OrderPrinter *loadOrderPrinter(const QString &folder)
{
    // Never unloaded: Qt's font and print code keep state that points into it.
    QPluginLoader module(QDir(folder).filePath(QString::fromLatin1(kPrintModuleName)));
    return qobject_cast<OrderPrinter *>(module.instance());
}

} // namespace

PrintJob::PrintJob(const QString &moduleFolder, QObject *parent)
    : QObject(parent)
    , m_moduleFolder(moduleFolder)
    , m_bound(new QTimer(this))
{
    m_bound->setSingleShot(true);
    // A little after the module's own bound, which it tells more precisely.
    m_bound->setInterval(kPrintBoundSeconds * 1000 + 1500);
    connect(m_bound, &QTimer::timeout, this, &PrintJob::giveUp);
}

PrintJob::~PrintJob()
{
    if (!m_thread.joinable())
        return;
    m_shared->control.abandon = true;
    // A print that listens stops at its next second of waiting.
    for (int i = 0; i < 30 && !m_shared->done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    releaseThread();
}

void PrintJob::start(const QString &text)
{
    if (m_running)
        return;
    m_running = true;
    OrderPrinter *printer = loadOrderPrinter(m_moduleFolder);
    if (!printer) {
        const PrintResult missing{
            false, notPrinted(QStringLiteral("Der Druckteil von zykgen („%1“) fehlt in %2 oder ist beschädigt.")
                                  .arg(QString::fromLatin1(kPrintModuleName),
                                       QDir::toNativeSeparators(m_moduleFolder)))};
        // Told the same way as any other outcome: after start() has returned.
        QMetaObject::invokeMethod(this, [this, missing] { report(missing); }, Qt::QueuedConnection);
        return;
    }
    releaseThread();
    auto shared = std::make_shared<Thread>();
    m_shared = shared;
    const QPointer<PrintJob> job(this);
    m_thread = std::thread([job, shared, printer, text] {
        const PrintResult result = printer->print(text, shared->control);
        shared->done = true;
        // Told on the job's thread, if the job still waits for this print.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [job, shared, result] {
                    if (job && job->m_shared == shared && job->m_running) {
                        job->releaseThread();
                        job->report(result);
                    }
                },
                Qt::QueuedConnection);
        }
    });
    m_bound->start();
}

void PrintJob::giveUp()
{
    if (!m_running || !m_shared)
        return;
    // The user is still answering the system's dialog: the bound starts over.
    if (m_shared->control.askingUser) {
        m_bound->start();
        return;
    }
    m_shared->control.abandon = true;
    // Nothing took the job back: it may still come out.
    report({false, QStringLiteral("Die Bestellung ist bisher nicht gedruckt.\n\n"
                                  "Der Druckdienst hat nicht innerhalb von %1 Sekunden geantwortet. Der Auftrag "
                                  "kann aber noch gedruckt werden: Bitte sehen Sie in der Druckerwarteschlange "
                                  "nach, bevor Sie die Bestellung noch einmal drucken.")
                       .arg(kPrintBoundSeconds)});
}

void PrintJob::releaseThread()
{
    if (!m_thread.joinable())
        return;
    if (m_shared->done)
        m_thread.join();
    else
        m_thread.detach();
}

void PrintJob::report(const PrintResult &result)
{
    m_bound->stop();
    m_running = false;
    emit finished(result);
}

} // namespace zykgen
