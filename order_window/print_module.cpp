// The loadable printing part of zykgen: the one symbol the program looks up
// when the user prints.
#include "order_printout.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void zykgen_print_order(const QString &text, zykgen::PrintResult &result)
{
    result = zykgen::printOrder(text);
}
