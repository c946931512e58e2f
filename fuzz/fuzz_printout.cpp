// The order form's text as printed: the lines and pages painted into a PDF
// in memory, as the print module does for CUPS, with a fixed date.
#include "design_font.h"
#include "order_printout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QString withoutBlanks(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (!c.isSpace())
            kept += c;
    }
    return kept;
}

const QDateTime kPrintedAt(QDate(2024, 1, 2), QTime(3, 4, 5));

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once, for the fonts; never destroyed while the fuzzer runs.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = zykgen::printoutLines(text, kPrintedAt);
    check(lines.size() >= 4);
    check(lines.last().contains(QLatin1String("Ausgedruckt am: 01-02-2024 um 03:04:05")));

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    QList<zykgen::PaintedLine> painted;
    check(zykgen::paintPrintout(writer, lines, &painted));
    const qreal pageWidth = writer.width();
    const qreal pageHeight = writer.height();
    const qreal lineHeight = QFontMetricsF(zykgen::designFont(zykgen::Face::CourierNew, 10), &writer).lineSpacing();

    // Every line printed whole, in order, within the page.
    QStringList printed(lines.size());
    qsizetype previous = 0;
    int lastPage = 0;
    for (const zykgen::PaintedLine &line : painted) {
        check(line.line >= previous && line.line < lines.size());
        check(line.page >= lastPage);
        check(line.width <= pageWidth + 0.5);
        check(line.top == 0 || line.top + lineHeight <= pageHeight + 0.5);
        printed[line.line] += line.text;
        previous = line.line;
        lastPage = line.page;
    }
    check(printed == lines);
    // Every non-blank character of the text, in order.
    check(withoutBlanks(lines.mid(0, lines.size() - 3).join(QString())) == withoutBlanks(text));

    // The rule and the footer end the last page, together.
    for (const zykgen::PaintedLine &line : painted) {
        if (line.line >= lines.size() - 2)
            check(line.page == lastPage);
    }
    // Pages: every page but the last is full, save the room kept for the
    // rule and footer; and no line prints more rows than it has characters.
    qsizetype rowsAtMost = 0;
    for (const QString &line : lines)
        rowsAtMost += qMax<qsizetype>(1, line.size());
    check(painted.size() <= rowsAtMost);
    const auto rowsPerPage = qsizetype(pageHeight / lineHeight);
    check(rowsPerPage > 4);
    check(qsizetype(lastPage) * (rowsPerPage - 3) <= painted.size());
    return 0;
}
