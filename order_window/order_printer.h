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

// Why, when the print service (SERVICE: how the user knows it) stayed silent.
inline QString noAnswerInTime(const QString &service)
{
    return QStringLiteral("%1 hat nicht innerhalb von %2 Sekunden geantwortet. "
                          "Bitte versuchen Sie es später noch einmal.")
        .arg(service)
        .arg(kPrintBoundSeconds);
}

// What the printing module offers the program. print() runs on a thread of
// its own and must not touch widgets; it returns within a bounded time, and
// sooner once `abandon` is set.
class OrderPrinter {
public:
    virtual ~OrderPrinter() = default;
    // Prints the order form's text on the system's default printer, without
    // a dialog. Success means the print system took the whole job.
    virtual PrintResult print(const QString &text, const std::atomic_bool &abandon) = 0;
};

} // namespace zykgen

#define ZykgenOrderPrinter_iid "example.quorvin.zykgen.OrderPrinter/1.0"
Q_DECLARE_INTERFACE(zykgen::OrderPrinter, ZykgenOrderPrinter_iid)
