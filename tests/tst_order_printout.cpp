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

// How many printed lines a page holds.
int rowsPerPage()
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    return int(writer.height() / QFontMetricsF(designFont(Face::CourierNew, 10), &writer).lineSpacing());
}

} // namespace

class TestOrderPrintout : public QObject {
    Q_OBJECT

private slots:
    void ruleAndFooterOnTheLastPage_data();
    void ruleAndFooterOnTheLastPage();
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

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    QList<PaintedLine> painted;
    QVERIFY(paintPrintout(writer, lines, &painted));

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

QTEST_MAIN(TestOrderPrintout)
#include "tst_order_printout.moc"
