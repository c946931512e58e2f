// The order form's text as printed, with a fixed date: laid out and painted
// as for a printer, onto a device that keeps where text was drawn instead
// of writing a PDF (which would let only a few inputs through a short run).
#include "design_font.h"
#include "order_printout.h"
#include "recording_device.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QString withoutBlanks(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

bool hasInk(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
}

const QDateTime kPrintedAt(QDate(2024, 1, 2), QTime(3, 4, 5));

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once, for the fonts; never destroyed while the fuzzer runs.
    new QGuiApplication(*argc, *argv);
    // Qt lets go of a face once no font uses it, and would open it again for
    // every input: hold one, as the window does.
    static const zykgen::RecordingDevice device;
    static const QFont font(zykgen::designFont(zykgen::Face::CourierNew, 10), &device);
    check(QFontMetricsF(font).height() > 0);
    return 0;
}

// Text shaping makes many short-lived allocations: ASan's default 256 MB
// quarantine keeps the run mapping fresh pages, and filling every new block
// costs as much as the layout. A smaller quarantine still outlasts an input.
// Options set in ASAN_OPTIONS win over these.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16:max_malloc_fill_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = zykgen::printoutLines(text, kPrintedAt);
    check(lines.size() >= 4);
    check(lines.last().contains(QLatin1String("Ausgedruckt am: 01-02-2024 um 03:04:05")));

    zykgen::RecordingDevice device;
    QList<zykgen::PaintedLine> painted;
    check(zykgen::paintPrintout(device, [&device] { return device.newPage(); }, lines, &painted));
    const qreal pageWidth = device.width();
    const qreal pageHeight = device.height();
    const qreal lineHeight = QFontMetricsF(zykgen::designFont(zykgen::Face::CourierNew, 10), &device).lineSpacing();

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
    check(painted.isEmpty() || painted.last().page == device.page());

    // What reached the device: text only, on the page, on as many rows of
    // each page as were said to be painted there with ink. Rows are matched
    // by where they were drawn: Qt splits a row among fallback fonts, and the
    // parts' text is then not reliable.
    check(device.otherDrawings() == 0);
    QList<QSet<qint64>> drawnRows(device.page() + 1);
    for (const zykgen::RecordingDevice::Text &item : device.texts()) {
        check(item.page >= 0 && item.page <= device.page());
        check(item.baseline.y() > 0 && item.baseline.y() <= pageHeight + 0.5);
        check(item.baseline.x() >= -0.5 && item.baseline.x() <= pageWidth + 0.5);
        drawnRows[item.page].insert(qRound64(item.baseline.y()));
    }
    QList<qsizetype> inkedRows(device.page() + 1);
    for (const zykgen::PaintedLine &line : painted) {
        if (hasInk(line.text))
            ++inkedRows[line.page];
    }
    for (int page = 0; page <= device.page(); ++page)
        check(drawnRows[page].size() >= inkedRows[page]);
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
