#include "print_job.h"

#include "order_printer.h"

#include <QDir>
#include <QPluginLoader>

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
{
}

PrintJob::~PrintJob()
{
    if (m_thread.joinable()) {
        m_abandon = true;
        m_thread.join();
    }
}

void PrintJob::start(const QString &text)
{
    if (m_running)
        return;
    m_running = true;
    OrderPrinter *printer = loadOrderPrinter(m_moduleFolder);
    if (!printer) {
        const PrintResult missing{
            false, QStringLiteral("Die Bestellung wurde nicht gedruckt.\n\n"
                                  "Der Druckteil von zykgen („%1“) fehlt in %2 oder ist beschädigt.")
                       .arg(QString::fromLatin1(kPrintModuleName), QDir::toNativeSeparators(m_moduleFolder))};
        // Told the same way as any other outcome: after start() has returned.
        QMetaObject::invokeMethod(this, [this, missing] { report(missing); }, Qt::QueuedConnection);
        return;
    }
    m_abandon = false;
    m_thread = std::thread([this, printer, text] {
        const PrintResult result = printer->print(text, m_abandon);
        // Told on this object's thread; this thread ends right after.
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                m_thread.join();
                report(result);
            },
            Qt::QueuedConnection);
    });
}

void PrintJob::report(const PrintResult &result)
{
    m_running = false;
    emit finished(result);
}

} // namespace zykgen
