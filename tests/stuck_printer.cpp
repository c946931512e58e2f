// A printing module whose print service never answers and which does not
// listen when told to give up: a hung spooler, as the program meets it.
#include "order_printer.h"

#include <QObject>

#include <chrono>
#include <thread>

class StuckPrinter : public QObject, public zykgen::OrderPrinter {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZykgenOrderPrinter_iid)
    Q_INTERFACES(zykgen::OrderPrinter)
public:
    zykgen::PrintResult print(const QString &, zykgen::PrintControl &) override
    {
        std::this_thread::sleep_for(std::chrono::minutes(2));
        return {true, QString()};
    }
};

#include "stuck_printer.moc"
