#pragma once

#include "print_result.h"

#include <QObject>
#include <QString>

#include <atomic>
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
    // Abandons a print still running and waits the moment it takes to stop.
    ~PrintJob() override;

    // Prints text; finished() follows on this object's thread, also when the
    // module is missing or broken. Ignored while a print runs.
    void start(const QString &text);
    bool isRunning() const { return m_running; }

signals:
    void finished(const zykgen::PrintResult &result);

private:
    void report(const PrintResult &result);

    QString m_moduleFolder;
    bool m_running = false;
    // Joined, not only waited for: once joined, the thread and everything
    // it held (Qt's per-thread data among it) are gone.
    std::thread m_thread;
    std::atomic_bool m_abandon{false};
};

} // namespace zykgen
