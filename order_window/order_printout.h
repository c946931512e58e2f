#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPaintDevice;
class QPagedPaintDevice;

namespace zykgen {

// The printed order form, line by line: the text, an empty line, a rule and
// a footer stamped with printedAt. Tabs are expanded to stops every eight
// columns, as the form is set in a fixed-pitch face; blanks at a line's end
// are left out.
QStringList printoutLines(const QString &text, const QDateTime &printedAt);

// A printed line as painted: its page (from 0), its top, and the part of
// lines[line] it holds, with the width of its ink.
struct PaintedLine {
    int page = 0;
    qreal top = 0;
    qsizetype line = 0;
    QString text;
    qreal width = 0;
};

// Paints the lines in Courier New 10 pt from the top of the first page on.
// A line wider than the page goes on in the next printed line; a full page
// goes on on the next page. The last two lines (the rule and its footer)
// stay together on the last page. False when the device fails. painted, if
// given, gets every printed line.
bool paintPrintout(QPagedPaintDevice &device, const QStringList &lines, QList<PaintedLine> *painted = nullptr);

// The same on any device, with newPage to start the next page (false when
// it cannot).
bool paintPrintout(QPaintDevice &device, const std::function<bool()> &newPage, const QStringList &lines,
                   QList<PaintedLine> *painted = nullptr);

} // namespace zykgen
