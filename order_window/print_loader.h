#pragma once

#include "order_printout.h"

#include <QString>

namespace zykgen {

// Printing needs Qt's print support and the CUPS client with a score of
// libraries of their own. Most runs never print, so they live in a module
// beside the program that is loaded on the first print only.
inline constexpr char kPrintModuleName[] = "zykgen-printing";

// Prints the order form through the module in folder (the program's own).
// A missing or broken module is reported like any other printing failure.
PrintResult printOrderThroughModule(const QString &text, const QString &folder);

} // namespace zykgen
