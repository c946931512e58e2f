// The printed order form's pages, painted into a PDF in memory as for CUPS.
#include "design_font.h"
#include "order_printout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTest>

using namespace zykgen;

namespace {

const QDateTime kPrintedAt(QDate(2024, 1, 2), QTime(3, 4, 5));

// A PDF written in memory, as for CUPS.
struct PdfInMemory {
    QBuffer pdf;
    bool opened = pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer{&pdf};
};

// How many printed lines a page holds.
int rowsPerPage()
{
    PdfInMemory out;
    return int(out.writer.height() / QFontMetricsF(designFont(Face::CourierNew, 10), &out.writer).lineSpacing());
}

} // namespace

class TestOrderPrintout : public QObject {
    Q_OBJECT

private slots:
    void ruleAndFooterOnTheLastPage_data();
    void ruleAndFooterOnTheLastPage();
    void blanksThenWideCharacterStayOnThePage();
    void repeatedAndEmptyLinesPrintWhole();
};

void TestOrderPrintout::ruleAndFooterOnTheLastPage_data()
{
    QTest::addColumn<int>("textLines");
    const int rows = rowsPerPage();
    QVERIFY(rows > 10);
    // Text, an empty line, the rule, the footer: the footer fills the page...
    QTest::newRow("footer ends the page") << rows - 3;
    // ...the rule would be the page's last line, its footer on the next...
    QTest::newRow("rule ends the page") << rows - 2;
    QTest::newRow("rule would start the next page") << rows - 1;
    QTest::newRow("rule ends the second page") << 2 * rows - 2;
}

void TestOrderPrintout::ruleAndFooterOnTheLastPage()
{
    QFETCH(int, textLines);
    QStringList text;
    for (int i = 1; i <= textLines; ++i)
        text << QStringLiteral("Zeile %1").arg(i);
    const QStringList lines = printoutLines(text.join(QLatin1Char('\n')), kPrintedAt);

    PdfInMemory out;
    QList<PaintedLine> painted;
    QVERIFY(paintPrintout(out.writer, lines, &painted));

    QCOMPARE(painted.size(), lines.size());
    const int lastPage = painted.last().page;
    const PaintedLine &rule = painted.at(painted.size() - 2);
    QVERIFY(rule.text.endsWith(QStringLiteral("____")));
    QCOMPARE(rule.page, lastPage);
    QVERIFY(painted.last().text.contains(QStringLiteral("Ausgedruckt am: 01-02-2024 um 03:04:05")));
    // The text itself still fills its pages: no page broken early but the rule's.
    const int rows = rowsPerPage();
    for (const PaintedLine &line : painted.first(textLines))
        QCOMPARE(line.page, int(line.line / rows));
}

// Qt puts at least one character on a row after its leading blanks, even
// one that no longer fits: a character wider than the face's pitch (here
// from a fallback face) after a row's worth of blanks ran off the paper.
void TestOrderPrintout::blanksThenWideCharacterStayOnThePage()
{
    PdfInMemory out;
    QPdfWriter &writer = out.writer;
    const QFontMetricsF metrics(designFont(Face::CourierNew, 10), &writer);
    // Which characters come from a wider fallback face depends on the fonts
    // installed: the first that does here.
    QString wide;
    for (const char16_t candidate : {u'\uFFFD', u'\u6F22', u'\u2014', u'\u2588'}) {
        if (metrics.horizontalAdvance(QChar(candidate)) > metrics.horizontalAdvance(QLatin1Char(' '))) {
            wide = QChar(candidate);
            break;
        }
    }
    if (wide.isEmpty())
        QSKIP("no character here is wider than a blank of the printout's face");
    const int fitting = int(writer.width() / metrics.horizontalAdvance(QLatin1Char(' ')));
    QStringList text;
    for (int blanks = fitting - 3; blanks <= fitting + 1; ++blanks)
        text << QString(blanks, QLatin1Char(' ')) + wide;
    const QStringList lines = printoutLines(text.join(QLatin1Char('\n')), kPrintedAt);

    QList<PaintedLine> painted;
    QVERIFY(paintPrintout(writer, lines, &painted));
    QStringList printed(lines.size());
    for (const PaintedLine &line : painted) {
        QVERIFY2(line.width <= writer.width() + 0.5,
                 qPrintable(QStringLiteral("line %1: %2 of %3").arg(line.line).arg(line.width).arg(writer.width())));
        printed[line.line] += line.text;
    }
    QCOMPARE(printed, lines);
}

// A line that comes again prints again, row for row, and an empty line as
// one empty row, each in its place.
void TestOrderPrintout::repeatedAndEmptyLinesPrintWhole()
{
    const QString wrapping = QStringLiteral("Bestellung ").repeated(30).trimmed();
    const QStringList text = {wrapping, QString(), QStringLiteral("kurz"), wrapping, QString()};
    const QStringList lines = printoutLines(text.join(QLatin1Char('\n')), kPrintedAt);

    PdfInMemory out;
    QList<PaintedLine> painted;
    QVERIFY(paintPrintout(out.writer, lines, &painted));

    QList<QList<PaintedLine>> rowsOf(lines.size());
    for (const PaintedLine &line : painted)
        rowsOf[line.line] << line;
    QVERIFY(rowsOf[0].size() > 1);
    QCOMPARE(rowsOf[3].size(), rowsOf[0].size());
    for (qsizetype r = 0; r < rowsOf[0].size(); ++r) {
        QCOMPARE(rowsOf[3][r].text, rowsOf[0][r].text);
        QCOMPARE(rowsOf[3][r].width, rowsOf[0][r].width);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString printed;
        for (const PaintedLine &row : rowsOf[i])
            printed += row.text;
        QCOMPARE(printed, lines[i]);
    }
    for (const qsizetype empty : {1, 4}) {
        QCOMPARE(rowsOf[empty].size(), 1);
        QVERIFY(rowsOf[empty].first().text.isEmpty());
    }
    // All on the first page, one row after the other.
    const qreal lineHeight = QFontMetricsF(designFont(Face::CourierNew, 10), &out.writer).lineSpacing();
    for (qsizetype i = 0; i < painted.size(); ++i) {
        QCOMPARE(painted[i].page, 0);
        QCOMPARE(painted[i].top, qreal(i) * lineHeight);
    }
}

QTEST_MAIN(TestOrderPrintout)
#include "tst_order_printout.moc"
