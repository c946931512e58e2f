#include "order_printout.h"

#include "design_font.h"
#include "version.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace zykgen {

namespace {

constexpr QLatin1String kIndent("     ");
constexpr int kTabColumns = 8;

// Every character one column: the printout's face has a fixed pitch. Blanks
// at the end carry no ink and are left out: Qt lays out at most 4096
// characters to a line, so a long run of them would print as empty lines.
QString printedLine(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == QLatin1Char(' ') || line.at(end - 1) == QLatin1Char('\t')))
        --end;
    const QString kept = line.left(end);
    if (!kept.contains(QLatin1Char('\t')))
        return kept;
    QString expanded;
    expanded.reserve(kept.size());
    for (const QChar c : kept) {
        if (c == QLatin1Char('\t'))
            expanded += QString(kTabColumns - expanded.size() % kTabColumns, QLatin1Char(' '));
        else
            expanded += c;
    }
    return expanded;
}

} // namespace

QStringList printoutLines(const QString &text, const QDateTime &printedAt)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines << printedLine(line);
    lines << QString();
    lines << QString(kIndent) + QString(80, QLatin1Char('_'));
    // Fixed figures whatever the user's locale: mm-dd-yyyy, 24-hour clock.
    const QLocale c = QLocale::c();
    lines << QString(kIndent) + QStringLiteral("Ausgedruckt am: ")
                 + c.toString(printedAt.date(), QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" um ")
                 + c.toString(printedAt.time(), QStringLiteral("HH:mm:ss"))
                 + QStringLiteral(" mit dem Programm ZYK V%1.").arg(QLatin1String(kShownVersion));
    return lines;
}

bool paintPrintout(QPagedPaintDevice &device, const QStringList &lines)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QFont font = designFont(Face::CourierNew, 10);
    painter.setFont(font);
    const qreal lineHeight = QFontMetricsF(font, &device).lineSpacing();
    const qreal pageWidth = device.width();
    const qreal pageHeight = device.height();

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    qreal y = 0;
    for (const QString &text : lines) {
        QTextLayout layout(text, font, &device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(pageWidth);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            if (y > 0 && y + lineHeight > pageHeight) {
                if (!device.newPage())
                    return false;
                y = 0;
            }
            layout.lineAt(i).draw(&painter, QPointF(0, y));
            y += lineHeight;
        }
    }
    return painter.end();
}

} // namespace zykgen
