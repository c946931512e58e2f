// The order-form window as the user meets it: opened from the main window,
// its controls, the shipped form shown line for line, and the ways out.
#include "bestellung1.h"
#include "button3d.h"
#include "desktop_look.h"
#include "message_box_answerer.h"
#include "order_text.h"
#include "random_source.h"
#include "twips.h"
#include "window_driver.h"
#include "zyk.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <numeric>

using zykgen::bestellung1;
using zykgen::Button3D;

namespace {

// Types text as key presses, umlauts included.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Shows the form as the main window does and waits for the focus to reach
// the text box; null if it never does.
QPlainTextEdit *showWithFocus(bestellung1 &form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return nullptr;
    form.activateWindow();
    auto *text = control<QPlainTextEdit>(&form, "Text1");
    return QTest::qWaitFor([&] { return QApplication::focusWidget() == text; }) ? text : nullptr;
}

// The shipped form, shown with the focus in its text box, and the text it
// showed then. text is null if the focus never got there.
struct ShownForm {
    bestellung1 form{QStringLiteral(ZYK_BUILD_DIR)};
    QPlainTextEdit *text = showWithFocus(form);
    QString before = text ? text->toPlainText() : QString();
};

// Presses opener, runs check while the order form it opened is up, then
// presses "&Zurück" in it; false if no such window came.
bool whileOrderFormOpen(Button3D *opener, const std::function<void(bestellung1 *)> &check)
{
    return duringModal<bestellung1>([opener] { QTest::mouseClick(opener, Qt::LeftButton); },
                                    [&check](bestellung1 *form) {
                                        check(form);
                                        if (form->isVisible())
                                            QTest::mouseClick(control<Button3D>(form, "Command2"), Qt::LeftButton);
                                    });
}

} // namespace

class TestOrderWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void window();
    void tabOrderAndFocus();
    void centredOnScreen();
    void background();

    void shippedFile();
    void shownLineForLine();
    void shippedPricesAddUp();
    void tabStopsEveryEightColumns();

    void printKeyWithoutPrinter();
    void stuckPrintServiceIsGivenUp();
    void systemDialogIsNotHurried_data();
    void systemDialogIsNotHurried();
    void altKeysDoNotType_data();
    void altKeysDoNotType();

    void openedModallyFromMainWindow();
    void everyOpeningReadsAfresh();

private:
    QString builtForm() const { return QStringLiteral(ZYK_BUILD_DIR "/bestellung.txt"); }
};

void TestOrderWindow::initTestCase()
{
    zykgen::applyDesktopLook(*qApp);
    // No scheduler here: a press of the print button must meet no printer.
    qputenv("CUPS_SERVER", "/nonexistent/zykgen-test/cups.sock");
}

void TestOrderWindow::window()
{
    bestellung1 form(QStringLiteral(ZYK_BUILD_DIR));
    QCOMPARE(form.windowTitle(), QStringLiteral("Weitere Programme von Quorvin"));
    QCOMPARE(form.size(), QSize(zykgen::fromTwips(9720), zykgen::fromTwips(7275)));
    QVERIFY(!form.parentWidget());
    QCOMPARE(form.windowModality(), Qt::ApplicationModal);
    // A title bar and a border, nothing that closes or shrinks the window.
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    for (Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        QVERIFY2(!(flags & hint), qPrintable(QString::number(hint, 16)));

    auto *text = control<QPlainTextEdit>(&form, "Text1");
    QVERIFY(!text->isReadOnly());
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text->font().pointSizeF(), 8.25);
    QCOMPARE(QFontInfo(text->font()).family(), QStringLiteral("Liberation Mono"));
    QVERIFY(QFontInfo(text->font()).fixedPitch());

    auto *print = control<Button3D>(&form, "Command1");
    auto *back = control<Button3D>(&form, "Command2");
    QCOMPARE(print->text(), QStringLiteral("&Bestellung drucken"));
    QCOMPARE(print->picture(), Button3D::Picture::Print);
    QCOMPARE(back->text(), QStringLiteral("&Zurück"));
    QCOMPARE(back->picture(), Button3D::Picture::Leave);
    QCOMPARE(QKeySequence::mnemonic(print->text()), QKeySequence(Qt::ALT | Qt::Key_B));
    QCOMPARE(QKeySequence::mnemonic(back->text()), QKeySequence(Qt::ALT | Qt::Key_Z));
    // No default button: Enter belongs to the text.
    QVERIFY(form.findChildren<QPushButton *>().isEmpty());
}

void TestOrderWindow::tabOrderAndFocus()
{
    ShownForm shown;
    QVERIFY2(shown.text, "the text box never got the focus");
    auto &[form, text, before] = shown;

    // Tab leaves the text box instead of typing a tab into the form.
    QStringList chain;
    for (int i = 0; i < 3; ++i) {
        chain << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(chain, (QStringList{"Text1", "Command1", "Command2"}));
    QCOMPARE(QApplication::focusWidget(), text);
    QCOMPARE(text->toPlainText(), before);
}

void TestOrderWindow::centredOnScreen()
{
    bestellung1 form(QStringLiteral(ZYK_BUILD_DIR));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint offCentre = form.frameGeometry().center() - form.screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
}

void TestOrderWindow::background()
{
    bestellung1 form(QStringLiteral(ZYK_BUILD_DIR));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Yellow at the top, whiter further down, following the 600-pixel
    // picture and not the window: a taller window shows the same colours.
    auto blueAt = [&](int y) { return form.grab().toImage().pixelColor(5, y); };
    QCOMPARE(blueAt(0), QColor(255, 255, 0));
    const QColor at300 = blueAt(300);
    QCOMPARE(at300.red(), 255);
    QCOMPARE(at300.green(), 255);
    QVERIFY2(qAbs(at300.blue() - 128) <= 3, qPrintable(QString::number(at300.blue())));

    form.resize(900, 700);
    QTRY_COMPARE(form.size(), QSize(900, 700));
    const QImage tall = form.grab().toImage();
    QVERIFY(qAbs(tall.pixelColor(5, 300).blue() - at300.blue()) <= 1);
    // Beyond the picture's 800 x 600 pixels lies the window's own colour.
    const QColor plain = form.palette().color(QPalette::Window);
    QCOMPARE(tall.pixelColor(850, 300), plain);
    QCOMPARE(tall.pixelColor(5, 650), plain);
    QVERIFY(plain != QColor(255, 255, 255) && plain != QColor(255, 255, 0));
}

void TestOrderWindow::shippedFile()
{
    // The build copies the form byte for byte.
    const QByteArray bytes = readFile(QStringLiteral(ZYK_SOURCE_DIR "/order_window/bestellung.txt"));
    QCOMPARE(readFile(builtForm()), bytes);

    // Windows-1252 with CR LF and nothing else as line end.
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    for (const char undefinedInCp1252 : {'\x81', '\x8d', '\x8f', '\x90', '\x9d'})
        QVERIFY(!bytes.contains(undefinedInCp1252));
    // 8-bit text: the umlauts are single bytes, which UTF-8 cannot read.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    QVERIFY(utf8.hasError());
    const QString text = zykgen::decodeWindows1252(bytes);
    for (const QString &needed : {QStringLiteral("ä"), QStringLiteral("ö"), QStringLiteral("ü"), QStringLiteral("Ü"),
                                  QStringLiteral("ß"), QStringLiteral("€"), QStringLiteral("„"),
                                  QStringLiteral("bestellung@quorvin.example")})
        QVERIFY2(text.contains(needed), qPrintable(needed));
}

void TestOrderWindow::shownLineForLine()
{
    bestellung1 form(QStringLiteral(ZYK_BUILD_DIR));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *text = control<QPlainTextEdit>(&form, "Text1");

    const QStringList fileLines =
        zykgen::decodeWindows1252(readFile(builtForm())).split(QStringLiteral("\r\n"));
    QStringList shown;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
        shown << block.text();
    QCOMPARE(shown, fileLines);
    QCOMPARE(text->textCursor().position(), 0);

    // Every line of the form fits the box as it stands, so the box breaks
    // lines where the printout does; a description under a numbered program
    // keeps its indent on every line.
    const qreal room = text->viewport()->width() - 2 * text->document()->documentMargin();
    const QFontMetricsF metrics(text->font());
    QStringList faults;
    bool inDescription = false;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (metrics.horizontalAdvance(line) > room || block.layout()->lineCount() > 1)
            faults << QStringLiteral("too wide: ") + line;
        if (inDescription && !line.isEmpty() && !line.startsWith(QLatin1String("   ")))
            faults << QStringLiteral("indent lost: ") + line;
        if (line.isEmpty())
            inDescription = false;
        else if (QRegularExpression(QStringLiteral("^\\d+\\. ")).match(line).hasMatch())
            inDescription = true;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(text->verticalScrollBar()->maximum() > 0);

    // A line the user types wider than the box wraps in it.
    text->moveCursor(QTextCursor::End);
    typeText(text, QStringLiteral("Bemerkung: bitte alle Programme auf einmal und mit Rechnung an die Firma schicken"));
    QVERIFY(metrics.horizontalAdvance(text->document()->lastBlock().text()) > room);
    QCOMPARE(text->document()->lastBlock().layout()->lineCount(), 2);
}

void TestOrderWindow::shippedPricesAddUp()
{
    const QStringList lines =
        zykgen::decodeWindows1252(readFile(QStringLiteral(ZYK_SOURCE_DIR "/order_window/bestellung.txt")))
            .split(QStringLiteral("\r\n"));
    auto cents = [](const QString &euros) { return euros.section(QLatin1Char(','), 0, 0).toInt() * 100
                                                   + euros.section(QLatin1Char(','), 1, 1).toInt(); };
    // "1. Quorvin Notizblock 2.1 ..... 14,90 €" in the list, "[ ] Notizblock 2.1   14,90 €" on the form
    const QRegularExpression listed(QStringLiteral("^\\d+\\. Quorvin (.+?) \\.+ +(\\d+,\\d\\d) €$"));
    const QRegularExpression ticked(QStringLiteral("^\\[ \\] (.+?) +(\\d+,\\d\\d) €$"));
    QStringList listNames, formNames;
    QList<int> listPrices, formPrices;
    for (const QString &line : lines) {
        if (const QRegularExpressionMatch m = listed.match(line); m.hasMatch()) {
            listNames << m.captured(1);
            listPrices << cents(m.captured(2));
        } else if (const QRegularExpressionMatch m = ticked.match(line); m.hasMatch()) {
            formNames << m.captured(1);
            formPrices << cents(m.captured(2));
        }
    }
    QCOMPARE(listNames.size(), 5);
    // the form offers each program at its listed price, then the package
    QCOMPARE(formNames.mid(0, 5), listNames);
    QCOMPARE(formPrices.mid(0, 5), listPrices);
    QCOMPARE(formNames.size(), 6);
    const int package = formPrices.at(5);

    // the offer: the package at its price, the five together, and the saving
    const QRegularExpressionMatch offer =
        QRegularExpression(QStringLiteral("(\\d+,\\d\\d) € statt (\\d+,\\d\\d) €, Sie sparen (\\d+,\\d\\d) €"))
            .match(lines.join(QLatin1Char(' ')));
    QVERIFY2(offer.hasMatch(), "no package offer");
    QCOMPARE(cents(offer.captured(1)), package);
    QCOMPARE(cents(offer.captured(2)), std::accumulate(listPrices.begin(), listPrices.end(), 0));
    QCOMPARE(cents(offer.captured(3)), cents(offer.captured(2)) - package);
}

void TestOrderWindow::tabStopsEveryEightColumns()
{
    // A form with tabs shows them as the printout sets them: a stop every
    // eight columns of the fixed-pitch face.
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("bestellung.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Menge\tArtikel\tPreis\r\n\t\tX\r\n");
    file.close();
    bestellung1 form(folder.path());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *text = control<QPlainTextEdit>(&form, "Text1");
    const qreal column = QFontMetricsF(text->font()).horizontalAdvance(QLatin1Char('M'));
    const auto left = [&](int block, int position) {
        QTextCursor cursor(text->document()->findBlockByNumber(block));
        cursor.setPosition(cursor.block().position() + position);
        return text->cursorRect(cursor).left();
    };
    const int start = left(0, 0);
    QVERIFY(qAbs(left(0, 6) - start - 8 * column) <= 1);   // "Artikel"
    QVERIFY(qAbs(left(0, 14) - start - 16 * column) <= 1); // "Preis"
    QVERIFY(qAbs(left(1, 2) - start - 16 * column) <= 1);  // "X"
}

void TestOrderWindow::printKeyWithoutPrinter()
{
    ShownForm shown;
    QVERIFY2(shown.text, "the text box never got the focus");
    auto &[form, text, before] = shown;

    // Alt+B from inside the text presses "&Bestellung drucken"; with no
    // printer the user is told, and nothing else changes.
    MessageBoxAnswerer answerer;
    QSignalSpy pressed(control<Button3D>(&form, "Command1"), &Button3D::clicked);
    QTest::keyClick(text, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(pressed.count(), 1);
    QTRY_COMPARE(answerer.seen().size(), 1);
    const MessageBoxAnswerer::Seen seen = answerer.seen().first();
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QVERIFY2(seen.text.contains(QLatin1String("nicht gedruckt")), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(QLatin1String("kein Standarddrucker")), qPrintable(seen.text));
    QVERIFY(form.isVisible());
    QCOMPARE(text->toPlainText(), before);
}

void TestOrderWindow::openedModallyFromMainWindow()
{
    zykgen::SystemRandomSource random;
    zykgen::zyk main(random);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    auto *password = control<QLineEdit>(&main, "genPW");
    auto *fold = control<Button3D>(&main, "Button3D3");
    QTest::mouseClick(fold, Qt::LeftButton);  // the panel out, as a user would have it
    const int width = main.width();
    const QString foldCaption = fold->text();
    const QString length = control<QComboBox>(&main, "pwLen")->currentText();

    QPointer<bestellung1> opened;
    const bool seen = whileOrderFormOpen(control<Button3D>(&main, "Button3D5"), [&](bestellung1 *form) {
        opened = form;
        QVERIFY(!form->parentWidget());
        QVERIFY(form->isModal());
        QCOMPARE(QApplication::activeModalWidget(), form);
        QCOMPARE(QGuiApplication::modalWindow(), form->windowHandle());
        // Keys and clicks sent to the main window through the window system go nowhere.
        QTest::keyClick(main.windowHandle(), Qt::Key_G, Qt::AltModifier);
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {},
                          control<Button3D>(&main, "Button3D1")->mapTo(&main, QPoint(10, 10)));
        QCoreApplication::processEvents();
        QCOMPARE(password->text(), QString());
        // The form beside the program, here the test's copy.
        const QString shown = control<QPlainTextEdit>(form, "Text1")->toPlainText();
        QVERIFY(shown.contains(QLatin1String("BESTELLFORMULAR")));
        QCOMPARE(shown, zykgen::loadOrderText(QCoreApplication::applicationDirPath()).text);
    });
    QVERIFY(seen);
    // The handler returned when the window was closed, and the window is gone.
    QVERIFY(opened.isNull());
    QCOMPARE(main.width(), width);
    QCOMPARE(fold->text(), foldCaption);
    QCOMPARE(control<QComboBox>(&main, "pwLen")->currentText(), length);
    QCOMPARE(password->text(), QString());

    // Afterwards the same key press reaches the main window again.
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());
    QTest::keyClick(main.windowHandle(), Qt::Key_G, Qt::AltModifier);
    QCOMPARE(password->text().size(), 6);
}

void TestOrderWindow::everyOpeningReadsAfresh()
{
    zykgen::SystemRandomSource random;
    zykgen::zyk main(random);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *opener = control<Button3D>(&main, "Button3D5");

    QString first;
    QString second;
    QVERIFY(whileOrderFormOpen(opener, [&](bestellung1 *form) {
        auto *text = control<QPlainTextEdit>(form, "Text1");
        text->moveCursor(QTextCursor::End);
        typeText(text, QStringLiteral("Eingetragen: Jürgen"));
        first = text->toPlainText();
    }));
    QVERIFY(whileOrderFormOpen(opener, [&](bestellung1 *form) {
        second = control<QPlainTextEdit>(form, "Text1")->toPlainText();
    }));
    QVERIFY2(first.endsWith(QStringLiteral("Eingetragen: Jürgen")), qPrintable(first.right(40)));
    QCOMPARE(second, zykgen::loadOrderText(QCoreApplication::applicationDirPath()).text);
}

// A print service that never answers and a print that does not listen (the
// QPrinter path on Windows): the user is told within the bound, can print
// or leave again, and the window goes at once, not when the service wakes.
void TestOrderWindow::stuckPrintServiceIsGivenUp()
{
    auto form = std::make_unique<bestellung1>(QStringLiteral(ZYK_STUCK_PRINTER_DIR));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto *print = control<Button3D>(form.get(), "Command1");
    MessageBoxAnswerer answerer;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(!print->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, 30000);
    QVERIFY2(clock.elapsed() < 16000, qPrintable(QString::number(clock.elapsed())));
    // Nothing took the job back: it is not called lost.
    for (const char *part : {"bisher nicht gedruckt", "nicht innerhalb von 12 Sekunden", "kann aber noch gedruckt werden"})
        QVERIFY2(answerer.seen().first().text.contains(QLatin1String(part)), qPrintable(answerer.seen().first().text));
    QTRY_VERIFY(print->isEnabled());

    // Printing again meets the same service; leaving does not wait for it.
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(!print->isEnabled());
    QTest::qWait(200);
    clock.restart();
    form.reset();
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("the form took %1 ms to go").arg(clock.elapsed())));
}

// A printer that asks for a file name in the system's own dialog (a PDF
// writer, a file port): the user's time there is no print service's silence.
// Answered after longer than the bound, the print succeeds untold; cancelled,
// nothing is said either.
void TestOrderWindow::systemDialogIsNotHurried_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("answered late") << QString();
    QTest::newRow("cancelled") << QStringLiteral("cancel");
}

void TestOrderWindow::systemDialogIsNotHurried()
{
    QFETCH(QString, answer);
    qputenv("ZYK_ASKING_PRINTER", answer.toLatin1());
    auto form = std::make_unique<bestellung1>(QStringLiteral(ZYK_ASKING_PRINTER_DIR));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto *print = control<Button3D>(form.get(), "Command1");
    MessageBoxAnswerer answerer;
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(!print->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(print->isEnabled(), 30000);
    QTest::qWait(300);
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.seen().value(0).text));
    qunsetenv("ZYK_ASKING_PRINTER");
}

void TestOrderWindow::altKeysDoNotType_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("typed");
    // Keys that are no access key of this window; Alt+B and Alt+Z are.
    QTest::newRow("Alt with letters") << QList<QKeyCombination>{Qt::ALT | Qt::Key_G, Qt::ALT | Qt::Key_K,
                                                                Qt::ALT | Qt::Key_P, Qt::ALT | Qt::Key_I,
                                                                Qt::ALT | Qt::Key_C, Qt::ALT | Qt::Key_X}
                                      << QString();
    QTest::newRow("Alt+Shift with a letter") << QList<QKeyCombination>{Qt::ALT | Qt::SHIFT | Qt::Key_Q} << QString();
    QTest::newRow("Alt with a digit") << QList<QKeyCombination>{Qt::ALT | Qt::Key_7} << QString();
    QTest::newRow("Alt+Tab") << QList<QKeyCombination>{Qt::ALT | Qt::Key_Tab} << QString();
    QTest::newRow("plain letter") << QList<QKeyCombination>{QKeyCombination(Qt::Key_G)} << QStringLiteral("g");
    // Keys that type nothing still reach the box: in a Windows edit
    // Alt+Backspace is Undo and Alt+Shift+Backspace Redo.
    QTest::newRow("Alt+Backspace undoes")
        << QList<QKeyCombination>{Qt::Key_G, Qt::Key_H, Qt::ALT | Qt::Key_Backspace} << QString();
    QTest::newRow("Alt+Shift+Backspace redoes")
        << QList<QKeyCombination>{Qt::Key_G, Qt::ALT | Qt::Key_Backspace, Qt::ALT | Qt::SHIFT | Qt::Key_Backspace}
        << QStringLiteral("g");
}

// Alt+letter typed nothing into a Windows edit; in Qt it put the letter into
// the form, and from there onto paper.
void TestOrderWindow::altKeysDoNotType()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, typed);
    ShownForm shown;
    QVERIFY2(shown.text, "the text box never got the focus");
    auto &[form, text, before] = shown;
    // The offscreen platform and Windows bind Undo to Alt+Backspace; X11 does not.
    QVERIFY(QKeySequence::keyBindings(QKeySequence::Undo).contains(QKeySequence(Qt::ALT | Qt::Key_Backspace)));
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    for (const QKeyCombination key : keys)
        QTest::keyClick(text, key.key(), key.keyboardModifiers());
    QCOMPARE(text->toPlainText(), typed + before);
    QVERIFY(form.isVisible());
}

QTEST_MAIN(TestOrderWindow)
#include "tst_order_window.moc"
