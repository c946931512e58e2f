// A printing module whose printer asks the user for a file name in a dialog
// of the system's (a PDF writer, a file port), and a user who takes longer
// than the print bound to answer it: ZYK_ASKING_PRINTER=cancel has the user
// cancel instead.
#include "order_printer.h"

#include <QObject>

#include <chrono>
#include <thread>

class AskingPrinter : public QObject, public zykgen::OrderPrinter {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZykgenOrderPrinter_iid)
    Q_INTERFACES(zykgen::OrderPrinter)
public:
    zykgen::PrintResult print(const QString &, zykgen::PrintControl &control) override
    {
        const bool cancel = qEnvironmentVariable("ZYK_ASKING_PRINTER") == QLatin1String("cancel");
        control.askingUser = true;
        std::this_thread::sleep_for(std::chrono::seconds(zykgen::kPrintBoundSeconds + 4));
        control.askingUser = false;
        if (cancel)
            return {false, QString()};
        return {true, QString()};
    }
};

#include "asking_printer.moc"
