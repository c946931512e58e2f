// Printing the order form through a real CUPS scheduler started by this
// test, with a default queue that writes PDF; the PDF is read back.
#include "bestellung1.h"
#include "button3d.h"
#include "desktop_look.h"
#include "message_box_answerer.h"
#include "print_job.h"
#include "private_cups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

using zykgen::bestellung1;
using zykgen::Button3D;

namespace {

const QString kQueue = QStringLiteral("zykpdf");

// The Generic PDF driver's printable area begins this far from the edges.
constexpr double kTopMargin = 36;
constexpr double kRightMargin = 18;
constexpr double kBottomMargin = 36;

const QRegularExpression kFooter(QStringLiteral(
    "^ {5}Ausgedruckt am: (\\d\\d-\\d\\d-\\d{4}) um (\\d\\d:\\d\\d:\\d\\d) mit dem Programm ZYK V1\\.0\\.$"));
const QRegularExpression kRule(QStringLiteral("^ {5}_{80}$"));

QStringList printedLines(const QString &pdfText)
{
    QStringList lines;
    for (QString line : pdfText.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\f'));
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines << line;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Stands between the program and the scheduler and passes everything on,
// except that the connection which starts sending the document goes silent
// there, as a service that stops answering in the middle of a job would.
class StallingProxy : public QObject {
public:
    bool listen(const QString &path, const QString &upstream)
    {
        m_upstream = upstream;
        connect(&m_server, &QLocalServer::newConnection, this, &StallingProxy::pass);
        return m_server.listen(path);
    }
    QString path() const { return m_server.fullServerName(); }
    bool stalled() const { return m_stalled; }

private:
    void pass()
    {
        while (QLocalSocket *client = m_server.nextPendingConnection()) {
            auto *service = new QLocalSocket(client);
            service->connectToServer(m_upstream);
            if (!service->waitForConnected(2000)) {
                client->abort();
                continue;
            }
            auto silent = std::make_shared<bool>(false);
            connect(client, &QLocalSocket::readyRead, service, [this, client, service, silent] {
                const QByteArray data = client->readAll();
                if (*silent || data.contains("application/pdf")) {
                    *silent = m_stalled = true;
                    return;
                }
                service->write(data);
            });
            connect(service, &QLocalSocket::readyRead, client, [client, service, silent] {
                const QByteArray data = service->readAll();
                if (!*silent)
                    client->write(data);
            });
        }
    }

    QLocalServer m_server;
    QString m_upstream;
    bool m_stalled = false;
};

} // namespace

class TestOrderPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void shippedFormWithRuleAndFooter();
    void typedTextPrintedFileUnchanged();
    void longLinesContinue();
    void pagesContinue();
    void printedTwiceAlike();
    void tabsAsOnScreen_data();
    void tabsAsOnScreen();
    void nothingWrittenToDisk();

    void refusedJobIsReported();
    void noQueue();
    void noScheduler();
    void frozenServiceKeepsWindowAnswering();
    void leavingWhilePrintingWaitsForTheAnswer();
    void closingProgramAbandonsThePrint();
    void jobCutOffIsCancelled();
    void missingPrintModule();

private:
    // Presses "&Bestellung drucken" and waits until the print has ended.
    bool pressPrint(bestellung1 &form);
    // Presses it and returns the printed lines, or fails.
    QStringList print(bestellung1 &form);
    // Presses it expecting a refusal; returns the messages shown.
    QList<MessageBoxAnswerer::Seen> printRefused(bestellung1 &form);
    QPlainTextEdit *text(bestellung1 &form) { return form.findChild<QPlainTextEdit *>(QStringLiteral("Text1")); }

    QTemporaryDir m_tempFolder;  // the process's TMPDIR, so that anything put there is ours
    PrivateCups m_cups;
    // The program's folder in the build: the order form and the printing
    // module beside it, as beside the installed program.
    const QString m_folder = QStringLiteral(ZYK_BUILD_DIR);
    QByteArray m_formBytes;
};

void TestOrderPrint::initTestCase()
{
    zykgen::applyDesktopLook(*qApp);
    QVERIFY(m_tempFolder.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_tempFolder.path()));
    m_formBytes = readFile(QDir(m_folder).filePath(QStringLiteral("bestellung.txt")));
    QVERIFY(m_formBytes.contains('\x80'));
}

// Every case starts from a running scheduler with the PDF queue as the
// default, accepting jobs, whatever the case before it left.
void TestOrderPrint::init()
{
    if (!m_cups.isRunning())
        QVERIFY2(m_cups.start(), qPrintable(m_cups.error()));
    QVERIFY2(m_cups.addPdfQueue(kQueue), qPrintable(m_cups.error()));
    QVERIFY2(m_cups.run(QStringLiteral("cupsaccept"), {kQueue}), qPrintable(m_cups.error()));
    QVERIFY2(m_cups.makeDefault(kQueue), qPrintable(m_cups.error()));
}

void TestOrderPrint::cleanupTestCase()
{
    m_cups.stop();
}

bool TestOrderPrint::pressPrint(bestellung1 &form)
{
    auto *button = form.findChild<Button3D *>(QStringLiteral("Command1"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The button is off while the print runs and on again once it has ended
    // and any message has been answered.
    return QTest::qWaitFor(
        [&] { return button->isEnabled() && !qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }, 30000);
}

QStringList TestOrderPrint::print(bestellung1 &form)
{
    QFile out(m_cups.outputFile());
    if (!out.resize(0))
        return {QStringLiteral("<cannot empty %1>").arg(out.fileName())};
    const int completed = m_cups.completedJobs();
    MessageBoxAnswerer answerer;
    if (!pressPrint(form))
        return {QStringLiteral("<the print did not end>")};
    if (!answerer.seen().isEmpty())
        return {QStringLiteral("<message: %1>").arg(answerer.seen().first().text)};
    if (!m_cups.waitUntilIdle())
        return {QStringLiteral("<%1>").arg(m_cups.error()), m_cups.log()};
    if (m_cups.completedJobs() != completed + 1)
        return {QStringLiteral("<no job completed>"), m_cups.log()};
    return printedLines(pdfText(m_cups.outputFile()));
}

QList<MessageBoxAnswerer::Seen> TestOrderPrint::printRefused(bestellung1 &form)
{
    QFile out(m_cups.outputFile());
    out.resize(0);
    const int completed = m_cups.isRunning() ? m_cups.completedJobs() : 0;
    MessageBoxAnswerer answerer;
    [&] { QVERIFY(pressPrint(form)); }();
    if (m_cups.isRunning()) {
        // Nothing reached the queue.
        QTest::qWait(200);
        [&] {
            QVERIFY(m_cups.waitUntilIdle(5000));
            QCOMPARE(m_cups.completedJobs(), completed);
        }();
    }
    [&] { QCOMPARE(QFileInfo(m_cups.outputFile()).size(), 0); }();
    return answerer.seen();
}

void TestOrderPrint::shippedFormWithRuleAndFooter()
{
    bestellung1 form(m_folder);
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    const QStringList lines = print(form);
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY2(lines.size() > 10, qPrintable(lines.join(QLatin1Char('\n'))));

    // Umlauts, ß, € and the typographic quotes come through the code page.
    // (pdftotext guesses the width of gaps, so spaces are compared as one.)
    QStringList simplified;
    for (const QString &line : lines)
        simplified << line.simplified();
    for (const QString &piece : {QStringLiteral("QUORVIN SOFTWARE – Weitere Programme von uns"),
                                 QStringLiteral("Straße, Nr.:"), QStringLiteral("14,90 €"),
                                 QStringLiteral("„etwas größer“"), QStringLiteral("Zahlungsweise: [ ] Überweisung")})
        QVERIFY2(!simplified.filter(piece).isEmpty(), qPrintable(piece));
    QCOMPARE(lines.first(), QStringLiteral("QUORVIN SOFTWARE – Weitere Programme von uns"));

    // The form ends in a line end: an empty line from it, the empty line,
    // the rule and the footer.
    QCOMPARE(lines.at(lines.size() - 5), QStringLiteral("bestellung@quorvin.example"));
    QCOMPARE(lines.at(lines.size() - 4), QString());
    QCOMPARE(lines.at(lines.size() - 3), QString());
    QVERIFY2(kRule.match(lines.at(lines.size() - 2)).hasMatch(), qPrintable(lines.at(lines.size() - 2)));
    const QRegularExpressionMatch footer = kFooter.match(lines.last());
    QVERIFY2(footer.hasMatch(), qPrintable(lines.last()));
    const QDateTime stamped = QDateTime::fromString(footer.captured(1) + QLatin1Char(' ') + footer.captured(2),
                                                    QStringLiteral("MM-dd-yyyy HH:mm:ss"));
    QVERIFY(stamped.isValid());
    QVERIFY2(stamped >= before && stamped <= after, qPrintable(stamped.toString(Qt::ISODate)));

    // Courier New 10 pt, from the top of the page.
    const PdfLayout layout = pdfWords(m_cups.outputFile());
    QVERIFY(!layout.words.isEmpty());
    const PdfWord &first = layout.words.first();
    QCOMPARE(first.text, QStringLiteral("QUORVIN"));
    QVERIFY2(first.yMin >= kTopMargin - 1 && first.yMin <= kTopMargin + 4, qPrintable(QString::number(first.yMin)));
    QVERIFY2(qAbs((first.xMax - first.xMin) / 7 - 6.0) < 0.1, "not a 10 pt monospace face");
    QCOMPARE(pdfPageCount(m_cups.outputFile()), 1);
}

void TestOrderPrint::typedTextPrintedFileUnchanged()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("bestellung.txt"));
    const QDateTime modified = QFileInfo(path).lastModified();
    bestellung1 form(m_folder);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPlainTextEdit *box = text(form);
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    box->setTextCursor(cursor);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("Kundennummer: 4711"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("Name: Erika Beispiel"));

    const QStringList lines = print(form);
    QVERIFY2(lines.size() > 4, qPrintable(lines.join(QLatin1Char('\n'))));
    // Typed after the form's last line end, and no line end after it.
    QCOMPARE(lines.at(lines.size() - 5), QStringLiteral("Kundennummer: 4711"));
    QCOMPARE(lines.at(lines.size() - 4), QStringLiteral("Name: Erika Beispiel"));
    QCOMPARE(lines.at(lines.size() - 3), QString());
    QVERIFY(kFooter.match(lines.last()).hasMatch());

    QCOMPARE(readFile(path), m_formBytes);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QVERIFY(box->toPlainText().endsWith(QLatin1String("Name: Erika Beispiel")));
}

void TestOrderPrint::longLinesContinue()
{
    QStringList words;
    for (int i = 1; i <= 40; ++i)
        words << QStringLiteral("wort%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString wordLine = words.join(QLatin1Char(' '));        // 279 characters
    const QString unbroken = QStringLiteral("0123456789").repeated(20);  // no place to break
    bestellung1 form(m_folder);
    text(form)->setPlainText(QStringLiteral("kurz\n") + wordLine + QLatin1Char('\n') + unbroken + QStringLiteral("\nEnde"));

    const QStringList lines = print(form);
    QVERIFY2(lines.size() > 6, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(lines.first(), QStringLiteral("kurz"));
    // Words go on on the following lines, broken between words.
    int at = 1;
    QStringList wordPart;
    while (at < lines.size() && lines.at(at).startsWith(QLatin1String("wort")))
        wordPart << lines.at(at++);
    QVERIFY2(wordPart.size() >= 3, qPrintable(wordPart.join(QLatin1Char('|'))));
    QCOMPARE(wordPart.join(QLatin1Char(' ')), wordLine);
    // A line without spaces is broken where the page ends, nothing left out.
    QStringList digitPart;
    while (at < lines.size() && !lines.at(at).isEmpty() && lines.at(at).at(0).isDigit())
        digitPart << lines.at(at++);
    QCOMPARE(lines.value(at), QStringLiteral("Ende"));

    // Every word lies on the paper, inside the printable area.
    const PdfLayout layout = pdfWords(m_cups.outputFile());
    QVERIFY(!layout.words.isEmpty());
    for (const PdfWord &word : layout.words)
        QVERIFY2(word.xMax <= layout.pageWidth - kRightMargin + 0.5, qPrintable(word.text));
}

void TestOrderPrint::pagesContinue()
{
    QStringList numbered;
    for (int i = 1; i <= 150; ++i)
        numbered << QStringLiteral("Zeile %1").arg(i, 3, 10, QLatin1Char('0'));
    bestellung1 form(m_folder);
    text(form)->setPlainText(numbered.join(QLatin1Char('\n')));

    QStringList lines = print(form);
    QVERIFY2(lines.size() > 150, qPrintable(lines.join(QLatin1Char('\n'))));
    const int pages = pdfPageCount(m_cups.outputFile());
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    // Every line once, in order, across the page breaks.
    lines.removeAll(QString());
    QCOMPARE(lines.mid(0, 150), numbered);
    QVERIFY(kRule.match(lines.value(150)).hasMatch());
    QVERIFY(kFooter.match(lines.value(151)).hasMatch());
    QCOMPARE(lines.size(), 152);

    // Each page starts at its top and ends inside its printable area.
    const PdfLayout layout = pdfWords(m_cups.outputFile());
    for (int page = 1; page <= pages; ++page) {
        double top = 1e9;
        double bottom = 0;
        for (const PdfWord &word : layout.words) {
            if (word.page == page) {
                top = qMin(top, word.yMin);
                bottom = qMax(bottom, word.yMax);
            }
        }
        QVERIFY2(top <= kTopMargin + 4, qPrintable(QStringLiteral("page %1 starts at %2").arg(page).arg(top)));
        QVERIFY2(bottom <= layout.pageHeight - kBottomMargin + 0.5,
                 qPrintable(QStringLiteral("page %1 ends at %2").arg(page).arg(bottom)));
    }
}

void TestOrderPrint::printedTwiceAlike()
{
    bestellung1 form(m_folder);
    QStringList first = print(form);
    QTest::qWait(1100);  // a different second in the footer
    QStringList second = print(form);
    QVERIFY(first.size() > 4 && second.size() == first.size());
    QVERIFY(kFooter.match(first.last()).hasMatch() && kFooter.match(second.last()).hasMatch());
    QVERIFY(first.last() != second.last());
    first.removeLast();
    second.removeLast();
    QCOMPARE(second, first);
}

void TestOrderPrint::tabsAsOnScreen_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("columns") << QStringLiteral("Menge\tArtikel\tPreis") << QStringList{"Menge", "Artikel", "Preis"}
                             << QList<int>{0, 8, 16};
    QTest::newRow("to the next stop") << QStringLiteral("1234567\tA\t\tB") << QStringList{"1234567", "A", "B"}
                                      << QList<int>{0, 8, 24};
    QTest::newRow("leading tabs") << QStringLiteral("\t\tX") << QStringList{"X"} << QList<int>{16};
    QTest::newRow("a full stop") << QStringLiteral("12345678\tY") << QStringList{"12345678", "Y"}
                                 << QList<int>{0, 16};
}

void TestOrderPrint::tabsAsOnScreen()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QFETCH(QList<int>, columns);
    // A line of nothing but tabs, around it, stays one line as in the box,
    // even 64 KiB of them.
    bestellung1 form(m_folder);
    text(form)->setPlainText(QStringLiteral("Anfang\n") + QString(64 * 1024, QLatin1Char('\t')) + QLatin1Char('\n') + line
                             + QStringLiteral("\nEnde"));
    const QStringList lines = print(form);
    QVERIFY2(lines.size() > 4, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(lines.mid(0, 4).first(), QStringLiteral("Anfang"));
    QCOMPARE(lines.at(1), QString());
    QCOMPARE(lines.at(3), QStringLiteral("Ende"));

    // Stops every eight columns of the printer's fixed-pitch face.
    const PdfLayout layout = pdfWords(m_cups.outputFile());
    QList<PdfWord> third;
    const double anfangY = layout.words.value(0).yMin;
    for (const PdfWord &word : layout.words) {
        if (word.page == 1 && word.yMin > anfangY + 1 && words.contains(word.text) && third.size() < words.size())
            third << word;
    }
    QCOMPARE(third.size(), words.size());
    const PdfWord &first = layout.words.first();
    const double column = (first.xMax - first.xMin) / 6;  // "Anfang"
    for (int i = 0; i < words.size(); ++i) {
        QCOMPARE(third.at(i).text, words.at(i));
        QVERIFY2(qAbs(third.at(i).xMin - (first.xMin + columns.at(i) * column)) < 0.5,
                 qPrintable(QStringLiteral("%1 at %2").arg(words.at(i)).arg(third.at(i).xMin)));
    }
}

void TestOrderPrint::nothingWrittenToDisk()
{
    // Watched: the temporary folder, the home folder and /tmp itself; files
    // made while printing would hold what the user typed into the form.
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watcher >= 0);
    QHash<int, QString> folders;
    for (const QString &folder : {QDir::tempPath(), QDir::homePath(), QStringLiteral("/tmp")}) {
        const int watch = inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
        QVERIFY2(watch >= 0, qPrintable(folder));
        folders.insert(watch, folder);
    }
    QCOMPARE(folders.size(), 3);

    bestellung1 form(m_folder);
    text(form)->setPlainText(QStringLiteral("Name: Erika Beispiel\nKonto: DE02 1203 0000 0000 2020 51"));
    const QStringList lines = print(form);
    QCOMPARE(lines.value(1), QStringLiteral("Konto: DE02 1203 0000 0000 2020 51"));

    QStringList created;
    alignas(inotify_event) char buffer[16 * 1024];
    for (ssize_t n; (n = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        for (char *at = buffer; at < buffer + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            // /tmp is shared with everything else on the machine: only ours count there.
            const QString folder = folders.value(event->wd);
            if (folder != QLatin1String("/tmp") || name.contains(QLatin1String("zykgen"))
                || name.contains(QLatin1String("bestell")))
                created << QStringLiteral("%1/%2").arg(folder, name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watcher);
    QVERIFY2(created.isEmpty(), qPrintable(created.join(QLatin1Char(' '))));
}

void TestOrderPrint::refusedJobIsReported()
{
    QVERIFY2(m_cups.run(QStringLiteral("cupsreject"), {kQueue}), qPrintable(m_cups.error()));
    bestellung1 form(m_folder);
    const QString before = text(form)->toPlainText();
    const QList<MessageBoxAnswerer::Seen> seen = printRefused(form);
    QVERIFY(m_cups.run(QStringLiteral("cupsaccept"), {kQueue}));

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().icon, QMessageBox::Warning);
    QVERIFY2(seen.first().text.contains(QLatin1String("nicht gedruckt")), qPrintable(seen.first().text));
    QVERIFY2(seen.first().text.contains(QStringLiteral("„zykpdf“ hat den Auftrag nicht angenommen")),
             qPrintable(seen.first().text));
    QCOMPARE(text(form)->toPlainText(), before);

    // Accepting again, the same window prints.
    const QStringList again = print(form);
    QVERIFY2(!again.isEmpty() && kFooter.match(again.last()).hasMatch(), qPrintable(again.join(QLatin1Char('\n'))));
}

void TestOrderPrint::noQueue()
{
    QVERIFY2(m_cups.run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), kQueue}), qPrintable(m_cups.error()));
    bestellung1 form(m_folder);
    const QList<MessageBoxAnswerer::Seen> seen = printRefused(form);
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen.first().text.contains(QLatin1String("kein Standarddrucker")), qPrintable(seen.first().text));
    QVERIFY(form.findChild<Button3D *>(QStringLiteral("Command1"))->isEnabled());
}

void TestOrderPrint::noScheduler()
{
    m_cups.stop();
    bestellung1 form(m_folder);
    const QList<MessageBoxAnswerer::Seen> seen = printRefused(form);
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen.first().text.contains(QLatin1String("kein Standarddrucker")), qPrintable(seen.first().text));
    QVERIFY2(seen.first().text.contains(QStringLiteral("läuft nicht")), qPrintable(seen.first().text));
}

void TestOrderPrint::frozenServiceKeepsWindowAnswering()
{
    bestellung1 form(m_folder);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPlainTextEdit *box = text(form);
    auto *printButton = form.findChild<Button3D *>(QStringLiteral("Command1"));
    int paints = 0;
    struct PaintCounter : QObject {
        int *count;
        explicit PaintCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    box->viewport()->installEventFilter(&counter);

    QVERIFY(m_cups.freeze());
    MessageBoxAnswerer answerer;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(printButton, Qt::LeftButton);
    // Printing shows: the print button is off, the pointer busy.
    QVERIFY(!printButton->isEnabled());
    QCOMPARE(form.cursor().shape(), Qt::BusyCursor);

    // Meanwhile the form takes keys and draws them.
    QTest::qWait(1500);
    QVERIFY(answerer.seen().isEmpty());
    box->setFocus();
    QTextCursor end = box->textCursor();
    end.movePosition(QTextCursor::End);
    box->setTextCursor(end);
    paints = 0;
    QTest::keyClicks(box, QStringLiteral("Noch da"));
    QTest::qWait(100);
    QVERIFY(box->toPlainText().endsWith(QLatin1String("Noch da")));
    QVERIFY(paints > 0);
    QVERIFY(!printButton->isEnabled());

    // The service that never answers is given up on within the bound.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, 20000);
    const qint64 waited = clock.elapsed();
    QVERIFY(m_cups.thaw());
    QVERIFY2(waited < 15000, qPrintable(QString::number(waited)));
    QVERIFY2(answerer.seen().first().text.contains(QLatin1String("Druckdienst")), qPrintable(answerer.seen().first().text));
    QVERIFY2(answerer.seen().first().text.contains(QLatin1String("nicht innerhalb")),
             qPrintable(answerer.seen().first().text));
    QTRY_VERIFY(printButton->isEnabled());
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(form.isVisible());
}

void TestOrderPrint::leavingWhilePrintingWaitsForTheAnswer()
{
    bestellung1 form(m_folder);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *back = form.findChild<Button3D *>(QStringLiteral("Command2"));
    QVERIFY(m_cups.freeze());
    MessageBoxAnswerer answerer;
    QTest::mouseClick(form.findChild<Button3D *>(QStringLiteral("Command1")), Qt::LeftButton);
    QTest::mouseClick(back, Qt::LeftButton);
    // "&Zurück" is taken: the window goes once the print has its answer, and
    // the user still hears what became of it.
    QTest::qWait(200);
    QVERIFY(form.isVisible());
    QVERIFY(!back->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 20000);
    QVERIFY(m_cups.thaw());
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY2(answerer.seen().first().text.contains(QLatin1String("nicht innerhalb")),
             qPrintable(answerer.seen().first().text));
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

// The program ending while a print waits (the order form destroyed): the
// job is given up at the next silent second, not after the service's 12 s,
// and no message comes for a window that is gone.
void TestOrderPrint::closingProgramAbandonsThePrint()
{
    auto form = std::make_unique<bestellung1>(m_folder);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(m_cups.freeze());
    MessageBoxAnswerer answerer;
    QTest::mouseClick(form->findChild<Button3D *>(QStringLiteral("Command1")), Qt::LeftButton);
    QTest::qWait(300);
    QElapsedTimer closing;
    closing.start();
    form.reset();
    const qint64 took = closing.elapsed();
    QVERIFY(m_cups.thaw());
    // well under the 12 s the service is given: a second of silence, and slack
    QVERIFY2(took < 6000, qPrintable(QStringLiteral("the form took %1 ms to go").arg(took)));
    QTest::qWait(500);
    QVERIFY(answerer.seen().isEmpty());
}

// The service took the job, then went silent while the page was on its way:
// the user is told it did not print, and the queue keeps nothing of it.
void TestOrderPrint::jobCutOffIsCancelled()
{
    QTemporaryDir folder;
    StallingProxy proxy;
    const QByteArray scheduler = qgetenv("CUPS_SERVER");
    QVERIFY(proxy.listen(folder.filePath(QStringLiteral("cups.sock")), QString::fromLocal8Bit(scheduler)));
    qputenv("CUPS_SERVER", QFile::encodeName(proxy.path()));
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", scheduler); });

    bestellung1 form(m_folder);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    MessageBoxAnswerer answerer;
    QTest::mouseClick(form.findChild<Button3D *>(QStringLiteral("Command1")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, 25000);
    qputenv("CUPS_SERVER", scheduler);

    QVERIFY(proxy.stalled());
    QVERIFY2(answerer.seen().first().text.contains(QLatin1String("nicht gedruckt")),
             qPrintable(answerer.seen().first().text));
    QVERIFY2(m_cups.waitUntilIdle(5000), qPrintable(m_cups.error()));
}

void TestOrderPrint::missingPrintModule()
{
    // The printing part is loaded from the program's folder on the first
    // print; without it, printing fails with a message instead of a crash.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const auto printThroughModuleIn = [](const QString &folder) {
        zykgen::PrintJob job(folder);
        QSignalSpy finished(&job, &zykgen::PrintJob::finished);
        job.start(QStringLiteral("Text"));
        finished.wait(10000);
        return finished.isEmpty() ? zykgen::PrintResult{true, QString()}
                                  : finished.first().first().value<zykgen::PrintResult>();
    };
    const zykgen::PrintResult result = printThroughModuleIn(empty.path());
    QVERIFY(!result.ok);
    QVERIFY2(result.message.startsWith(QLatin1String("Die Bestellung wurde nicht gedruckt.")), qPrintable(result.message));
    QVERIFY2(result.message.contains(QLatin1String(zykgen::kPrintModuleName)), qPrintable(result.message));
    QVERIFY2(result.message.contains(QDir::toNativeSeparators(empty.path())), qPrintable(result.message));

    // A file of that name that is no module is just as missing.
    QFile fake(QDir(empty.path()).filePath(QStringLiteral("zykgen-printing.so")));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();
    QVERIFY(!printThroughModuleIn(empty.path()).ok);
}

QTEST_MAIN(TestOrderPrint)
#include "tst_order_print.moc"
