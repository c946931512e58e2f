/*
 * Prints the order form by loading the printing module from folder with QLibrary and calling its
 * zykgen_print_order entry, which fills in the result; a module or entry that cannot be found
 * gives a not-printed result naming both.
 */
#include "print_loader.h"

#include <QDir>
#include <QLibrary>

namespace zykgen {

PrintResult printOrderThroughModule(const QString &text, const QString &folder)
{
    using Entry = void (*)(const QString &, PrintResult &);
    // Never unloaded: Qt's print plug-ins keep state that points into it.
    QLibrary module(QDir(folder).filePath(QString::fromLatin1(kPrintModuleName)));
    const auto entry = reinterpret_cast<Entry>(module.resolve("zykgen_print_order"));
    // resolve() loads the library first, so a missing or unloadable file and a missing symbol all
    // end here with a null entry.
    if (!entry) {
        return {false, QStringLiteral("Die Bestellung wurde nicht gedruckt.\n\n"
                                      "Der Druckteil von zykgen („%1“) fehlt in %2 oder ist beschädigt.")
                           .arg(QString::fromLatin1(kPrintModuleName), QDir::toNativeSeparators(folder))};
    }
    PrintResult result;
    entry(text, result);
    return result;
}

} // namespace zykgen
