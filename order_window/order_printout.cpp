#include "order_printout.h"

#include "design_font.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QTextLayout>

#if ZYK_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace zykgen {

namespace {

const QString kIndent(5, QLatin1Char(' '));

QString notPrinted(const QString &reason)
{
    return QStringLiteral("Die Bestellung wurde nicht gedruckt.\n\n%1").arg(reason);
}

} // namespace

QStringList printoutLines(const QString &text, const QDateTime &printedAt)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines << QString();
    lines << kIndent + QString(80, QLatin1Char('_'));
    // Fixed figures whatever the user's locale: mm-dd-yyyy, 24-hour clock.
    const QLocale c = QLocale::c();
    lines << kIndent + QStringLiteral("Ausgedruckt am: ") + c.toString(printedAt.date(), QStringLiteral("MM-dd-yyyy"))
                 + QStringLiteral(" um ") + c.toString(printedAt.time(), QStringLiteral("HH:mm:ss"))
                 + QStringLiteral(" mit dem Programm ZYK V1.0.");
    return lines;
}

bool paintPrintout(QPrinter &printer, const QStringList &lines)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QFont font = designFont(Face::CourierNew, 10);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const qreal lineHeight = metrics.lineSpacing();
    const qreal pageWidth = printer.width();
    const qreal pageHeight = printer.height();

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(8 * metrics.horizontalAdvance(QLatin1Char(' ')));

    qreal y = 0;
    for (const QString &text : lines) {
        QTextLayout layout(text, font, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(pageWidth);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            if (y > 0 && y + lineHeight > pageHeight) {
                if (!printer.newPage())
                    return false;
                y = 0;
            }
            layout.lineAt(i).draw(&painter, QPointF(0, y));
            y += lineHeight;
        }
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

PrintResult printOrder(const QString &text)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return {false, notPrinted(QStringLiteral("Es ist kein Standarddrucker eingerichtet."))};
    const QString name = info.printerName();
    // Date and time are read once, for the footer.
    const QStringList lines = printoutLines(text, QDateTime::currentDateTime());

#if ZYK_HAVE_CUPS
    // Qt hands its print file to CUPS without looking at the answer, so a
    // refused job would look printed. Make the file here and submit it.
    QPrinter printer(info, QPrinter::HighResolution);
    const QPageLayout pageLayout = printer.pageLayout();  // the printer's paper and margins
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("zykgen-bestellung-XXXXXX.pdf")));
    if (!file.open())
        return {false, notPrinted(QStringLiteral("Die Druckdatei konnte nicht angelegt werden."))};
    file.close();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file.fileName());
    printer.setPageLayout(pageLayout);
    printer.setDocName(QStringLiteral("Bestellung"));
    if (!paintPrintout(printer, lines))
        return {false, notPrinted(QStringLiteral("Die Druckdatei konnte nicht geschrieben werden."))};

    const QByteArray media = pageLayout.pageSize().key().toUtf8();
    cups_option_t *options = nullptr;
    int optionCount = 0;
    if (!media.isEmpty())
        optionCount = cupsAddOption("media", media.constData(), optionCount, &options);
    // An instance ("queue/instance") prints on its queue.
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(file.fileName()).constData(),
                                   "Bestellung", optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job <= 0) {
        return {false, notPrinted(QStringLiteral("Der Drucker „%1“ hat den Auftrag nicht angenommen:\n%2")
                                      .arg(name, QString::fromLocal8Bit(cupsLastErrorString())))};
    }
#else
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Bestellung"));
    if (!paintPrintout(printer, lines))
        return {false, notPrinted(QStringLiteral("Der Drucker „%1“ meldet einen Fehler.").arg(name))};
#endif
    return {true, QString()};
}

} // namespace zykgen
