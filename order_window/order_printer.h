#pragma once

#include "print_result.h"

#include <QtPlugin>

#include <atomic>

namespace zykgen {

// However long the print service takes, the user hears within this bound:
// the module gives up after it, the program a little later.
inline constexpr int kPrintBoundSeconds = 12;

// The user's message for a print that did not happen, and why.
inline QString notPrinted(const QString &reason)
{
    return QStringLiteral("Die Bestellung wurde nicht gedruckt.\n\n%1").arg(reason);
}

// What a print's thread and the program share while it runs.
struct PrintControl {
    // Set by the program: nobody waits for this print any more; stop soon.
    std::atomic_bool abandon{false};
    // Set by the module while the system's own dialog may ask the user
    // something (the file a PDF or XPS writer or a printer on a file port
    // prints into): the user's time, so no bound holds.
    std::atomic_bool askingUser{false};
};

// What the printing module offers the program. print() runs on a thread of
// its own and must not touch widgets; unless it is asking the user, it
// returns within a bounded time, and sooner once `abandon` is set.
class OrderPrinter {
public:
    virtual ~OrderPrinter() = default;
    // Prints the order form's text on the system's default printer, with no
    // dialog of ours. Success means the print system took the whole job; not
    // ok with no message: the user cancelled in the system's dialog.
    virtual PrintResult print(const QString &text, PrintControl &control) = 0;
};

} // namespace zykgen

#define ZykgenOrderPrinter_iid "example.quorvin.zykgen.OrderPrinter/2.0"
Q_DECLARE_INTERFACE(zykgen::OrderPrinter, ZykgenOrderPrinter_iid)
