#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace zykgen {

// The printed order form, line by line: the text, an empty line, a rule and
// a footer stamped with printedAt. Tabs are expanded to stops every eight
// columns, as the form is set in a fixed-pitch face; blanks at a line's end
// are left out.
QStringList printoutLines(const QString &text, const QDateTime &printedAt);

// Paints the lines in Courier New 10 pt from the top of the first page on.
// A line wider than the page goes on in the next printed line; a full page
// goes on on the next page. False when the device fails.
bool paintPrintout(QPagedPaintDevice &device, const QStringList &lines);

} // namespace zykgen
