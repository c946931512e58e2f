#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QPrinter;

namespace zykgen {

// The printed order form, line by line: the text, an empty line, a rule and
// a footer stamped with printedAt.
QStringList printoutLines(const QString &text, const QDateTime &printedAt);

// Prints the lines in Courier New 10 pt from the top of the first page on.
// A line wider than the page goes on in the next printed line; a full page
// goes on on the next page. False when the printer fails.
bool paintPrintout(QPrinter &printer, const QStringList &lines);

struct PrintResult {
    bool ok = false;
    QString message;  // German, for the user, when !ok
};

// Prints the order form on the system's default printer, without a dialog.
// Success means the print system took the job.
PrintResult printOrder(const QString &text);

} // namespace zykgen
