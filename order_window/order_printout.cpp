#include "order_printout.h"

#include "design_font.h"
#include "version.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <vector>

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

qsizetype leadingBlanks(const QString &text, qsizetype from, qsizetype length)
{
    qsizetype blanks = 0;
    while (blanks < length && text.at(from + blanks) == QLatin1Char(' '))
        ++blanks;
    return blanks;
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

bool paintPrintout(QPagedPaintDevice &device, const QStringList &lines, QList<PaintedLine> *painted)
{
    return paintPrintout(device, [&device] { return device.newPage(); }, lines, painted);
}

bool paintPrintout(QPaintDevice &device, const std::function<bool()> &newPage, const QStringList &lines,
                   QList<PaintedLine> *painted)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Resolved for the device once, not again for every line's layout.
    const QFont font(designFont(Face::CourierNew, 10), &device);
    painter.setFont(font);
    const qreal lineHeight = QFontMetricsF(font, &device).lineSpacing();
    const qreal pageWidth = device.width();
    const qreal pageHeight = device.height();

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A printed row: a line of a layout, or blanks alone (layout null),
    // with its place in the text.
    struct Row {
        const QTextLayout *layout = nullptr;
        int line = 0;
        qsizetype start = 0;
        qsizetype length = 0;
        qreal width = 0;
    };
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    // Line i's rows are rows[firstRow[i]] up to rows[firstRow[i + 1]].
    std::vector<Row> rows;
    std::vector<std::size_t> firstRow;
    rows.reserve(std::size_t(lines.size()));
    firstRow.reserve(std::size_t(lines.size()) + 1);
    QHash<QStringView, qsizetype> earlier;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &text = lines[i];
        firstRow.push_back(rows.size());
        // An empty line is one row without ink: no layout, which would cost
        // as much as one of text.
        if (text.isEmpty()) {
            rows.push_back({});
            continue;
        }
        // A line met before prints as it did there: the same text lays out
        // the same, and laying it out again costs as much as the first time.
        if (const auto before = earlier.constFind(text); before != earlier.cend()) {
            const std::size_t from = firstRow[std::size_t(*before)];
            const std::size_t to = firstRow[std::size_t(*before) + 1];
            for (std::size_t r = from; r < to; ++r) {
                const Row row = rows[r];
                rows.push_back(row);
            }
            continue;
        }
        earlier.insert(text, i);
        qsizetype offset = 0;
        for (bool again = true; again;) {
            again = false;
            auto layout = std::make_unique<QTextLayout>(text.mid(offset), font, &device);
            layout->setTextOption(option);
            // Keeps the shaped glyphs for drawing, which would shape them again.
            layout->setCacheEnabled(true);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLineWidth(pageWidth);
                line.setPosition(QPointF(0, 0));
                const qsizetype start = offset + line.textStart();
                // Qt puts a character after a row's leading blanks even where
                // it does not fit (one wider than the pitch, from a fallback
                // face): the blanks make a row of their own, the rest is laid
                // out anew.
                const qsizetype blanks = leadingBlanks(text, start, line.textLength());
                if (line.naturalTextWidth() > pageWidth && blanks > 0 && blanks < line.textLength()) {
                    rows.push_back({nullptr, 0, start, blanks, 0});
                    offset = start + blanks;
                    again = true;
                    break;
                }
                rows.push_back({layout.get(), line.lineNumber(), start, line.textLength(), line.naturalTextWidth()});
            }
            layout->endLayout();
            layouts.push_back(std::move(layout));
        }
    }
    firstRow.push_back(rows.size());

    // A footer alone on a page would not say which text it was printed with.
    const qsizetype together = lines.size() >= 2 ? lines.size() - 2 : lines.size();
    if (painted)
        painted->reserve(painted->size() + qsizetype(rows.size()));
    int page = 0;
    qreal y = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::size_t first = firstRow[std::size_t(i)];
        for (std::size_t r = first; r < firstRow[std::size_t(i) + 1]; ++r) {
            std::size_t kept = 1;
            if (i == together && r == first)
                kept = firstRow[std::size_t(i) + 2] - first;
            if (y > 0 && y + qreal(kept) * lineHeight > pageHeight) {
                if (!newPage())
                    return false;
                ++page;
                y = 0;
            }
            const Row &row = rows[r];
            if (row.layout)
                row.layout->lineAt(row.line).draw(&painter, QPointF(0, y));
            if (painted)
                painted->append({page, y, i, lines[i].mid(row.start, row.length), row.width});
            y += lineHeight;
        }
    }
    return painter.end();
}

} // namespace zykgen
