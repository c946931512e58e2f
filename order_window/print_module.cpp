// zykgen's printing module, loaded by the program on the first print.
//
// How a print runs:
//  - The window (bestellung1) hands the form's text to a PrintJob, which
//    loads this module on the window's thread (QPluginLoader) and calls
//    OrderPrinter::print() on a std::thread of its own, so the windows keep
//    drawing and answering while the print service is busy or stuck. The
//    result is posted back to the window's thread, which joins the thread
//    and reports it as a signal.
//  - print() lays the printout out (order_printout.cpp, plain Qt painting on
//    any QPagedPaintDevice) and hands it to the platform's print service.
//    Everything platform-specific is in this file, behind #if:
//      CUPS: the page is made as PDF in memory (QPdfWriter on a QBuffer) and
//      streamed to the default queue over one connection whose every wait is
//      bounded; nothing is written to disk.
//      elsewhere: QPrinter on the default printer.
//  - print() never touches a widget and gives up within a bounded time, or
//    soon after the job is abandoned (the window going away).
#include "order_printer.h"
#include "order_printout.h"

#include <QDeadlineTimer>
#include <QObject>

#if ZYK_HAVE_CUPS
#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

#include <cups/cups.h>

#include <memory>
#else
#include <QPrinter>
#include <QPrinterInfo>
#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>
#endif
#endif

namespace zykgen {

namespace {

QString noPrinter()
{
    return QStringLiteral("Es ist kein Standarddrucker eingerichtet.");
}

#if ZYK_HAVE_CUPS

// The print service gets kPrintBoundSeconds to take the whole job,
// and this long to drop a job it took but did not get whole.
constexpr int kCancelSeconds = 2;

QString noAnswer()
{
    return QStringLiteral("Der Druckdienst (CUPS) hat nicht innerhalb von %1 Sekunden geantwortet. "
                          "Bitte versuchen Sie es später noch einmal.")
        .arg(kPrintBoundSeconds);
}

struct Waiting {
    QDeadlineTimer deadline{kPrintBoundSeconds * 1000};
    const std::atomic_bool *abandon = nullptr;
    bool gaveUp = false;
};

// libcups asks this each second the service stays silent: 0 gives up.
int keepWaiting(http_t *, void *data)
{
    auto *waiting = static_cast<Waiting *>(data);
    if (waiting->abandon->load() || waiting->deadline.hasExpired()) {
        waiting->gaveUp = true;
        return 0;
    }
    return 1;
}

struct CloseHttp {
    void operator()(http_t *http) const { httpClose(http); }
};
struct FreeDest {
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
struct FreeDestInfo {
    void operator()(cups_dinfo_t *info) const { cupsFreeDestInfo(info); }
};

QString refused(const char *queue)
{
    return QStringLiteral("Der Drucker „%1“ hat den Auftrag nicht angenommen:\n%2")
        .arg(QString::fromLocal8Bit(queue), QString::fromLocal8Bit(cupsLastErrorString()));
}

// The connection that went silent may still be mid-request; a fresh one,
// given a few seconds of its own, asks the service to drop the job.
void cancelOverNewConnection(const char *queue, int job)
{
    const std::atomic_bool never{false};
    Waiting waiting;
    waiting.deadline = QDeadlineTimer(kCancelSeconds * 1000);
    waiting.abandon = &never;
    const std::unique_ptr<http_t, CloseHttp> connection(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr));
    if (!connection)
        return;
    httpSetTimeout(connection.get(), 1.0, keepWaiting, &waiting);
    cupsCancelJob2(connection.get(), queue, job, 0);
}

PrintResult printOrder(const QString &text, PrintControl &control)
{
    Waiting waiting;
    waiting.abandon = &control.abandon;
    const std::unique_ptr<http_t, CloseHttp> connection(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
    if (!connection)
        return {false, notPrinted(noPrinter() + QStringLiteral(" (Der Druckdienst CUPS läuft nicht.)"))};
    http_t *http = connection.get();
    httpSetTimeout(http, 1.0, keepWaiting, &waiting);

    const std::unique_ptr<cups_dest_t, FreeDest> dest(cupsGetNamedDest(http, nullptr, nullptr));
    if (!dest)
        return {false, notPrinted(waiting.gaveUp ? noAnswer() : noPrinter())};
    const char *queue = dest->name;

    // The queue's default paper and its printable area.
    QPageLayout pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    cups_size_t media{};
    const std::unique_ptr<cups_dinfo_t, FreeDestInfo> info(cupsCopyDestInfo(http, dest.get()));
    const bool haveMedia = info && cupsGetDestMediaDefault(http, dest.get(), info.get(), 0, &media);
    if (waiting.gaveUp)
        return {false, notPrinted(noAnswer())};
    if (haveMedia) {
        pageLayout = QPageLayout(QPageSize(QSizeF(media.width, media.length) / 100.0, QPageSize::Millimeter,
                                           QString(), QPageSize::FuzzyMatch),
                                 QPageLayout::Portrait,
                                 QMarginsF(media.left, media.top, media.right, media.bottom) / 100.0,
                                 QPageLayout::Millimeter);
    }

    // Date and time are read once, for the footer.
    const QStringList lines = printoutLines(text, QDateTime::currentDateTime());
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout);
        writer.setTitle(QStringLiteral("Bestellung"));
        writer.setCreator(QStringLiteral("zykgen"));
        if (!paintPrintout(writer, lines))
            return {false, notPrinted(QStringLiteral("Die Druckseiten konnten nicht erstellt werden."))};
    }

    cups_option_t *options = nullptr;
    int optionCount = 0;
    if (haveMedia)
        optionCount = cupsAddOption("media", media.media, optionCount, &options);
    const int job = cupsCreateJob(http, queue, "Bestellung", optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job <= 0)
        return {false, notPrinted(waiting.gaveUp ? noAnswer() : refused(queue))};
    const bool sent = cupsStartDocument(http, queue, job, "Bestellung", CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE
                      && cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) == HTTP_STATUS_CONTINUE
                      && cupsFinishDocument(http, queue) == IPP_STATUS_OK
                      // Given up waiting for the answer, libcups still reports
                      // the last status it had: success.
                      && !waiting.gaveUp;
    if (!sent) {
        // Nothing half-sent is left waiting in the queue: the user is told it
        // did not print.
        if (waiting.gaveUp) {
            cancelOverNewConnection(queue, job);
            return {false, notPrinted(noAnswer())};
        }
        const QString message = refused(queue);
        cupsCancelJob2(http, queue, job, 0);
        return {false, notPrinted(message)};
    }
    return {true, QString()};
}

#else

#ifdef _WIN32
// A PDF or XPS writer, or any printer on a file port, has StartDoc ask the
// user for a file name in a dialog of the system's.
bool asksForFile(const QString &printerName)
{
    HANDLE printer = nullptr;
    std::wstring name = printerName.toStdWString();
    if (!OpenPrinterW(name.data(), &printer, nullptr))
        return false;
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    bool asks = false;
    if (needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
        const auto *details = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
        const QString port = details->pPortName ? QString::fromWCharArray(details->pPortName) : QString();
        asks = port.compare(QLatin1String("FILE:"), Qt::CaseInsensitive) == 0
            || port.compare(QLatin1String("PORTPROMPT:"), Qt::CaseInsensitive) == 0;
    }
    ClosePrinter(printer);
    return asks;
}
#endif

PrintResult printOrder(const QString &text, PrintControl &control)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return {false, notPrinted(noPrinter())};
    const QStringList lines = printoutLines(text, QDateTime::currentDateTime());
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Bestellung"));
#ifdef _WIN32
    // The file is written where the user says, as fast as the disk allows.
    control.askingUser = asksForFile(info.printerName());
    SetLastError(ERROR_SUCCESS);
#endif
    const bool painted = paintPrintout(printer, lines);
#ifdef _WIN32
    const DWORD error = GetLastError();
    const bool asked = control.askingUser.exchange(false);
    if (!painted && asked && error == ERROR_CANCELLED)
        return {false, QString()};
#endif
    // A job the spooler refused at its end leaves the printer in error (our
    // Qt carries the fix: upstream Qt's Windows engine reports it printed).
    if (!painted && printer.printerState() == QPrinter::Error) {
        return {false, notPrinted(QStringLiteral("Der Drucker „%1“ hat den Auftrag nicht angenommen.")
                                      .arg(info.printerName()))};
    }
    // Qt's Windows engine says nothing more precise than a failed start.
    if (!painted) {
        return {false,
                notPrinted(QStringLiteral("Der Drucker „%1“ meldet einen Fehler.").arg(info.printerName()))};
    }
    // Given up on meanwhile: nobody listens any more.
    if (control.abandon)
        return {false, QString()};
    return {true, QString()};
}

#endif

} // namespace

class PrintModule : public QObject, public OrderPrinter {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZykgenOrderPrinter_iid)
    Q_INTERFACES(zykgen::OrderPrinter)
public:
    PrintResult print(const QString &text, PrintControl &control) override
    {
        return printOrder(text, control);
    }
};

} // namespace zykgen

#include "print_module.moc"
