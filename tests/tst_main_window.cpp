/*
 * Drives the real main window, zyk, with mouse clicks and key presses and checks what a user
 * meets. That covers title, size in twips, fonts, colours, icon, button bevels and caption layout,
 * tab order, access keys, the length list, the length prompts, generation, the marked clipboard
 * copy, folding of the side panel and exit. init builds a fresh window on the shared
 * SystemRandomSource before each test, and cleanup destroys it, so no window state carries over.
 * Tests that need a failing source build their own window on a ScriptedRandomSource. Modal dialogs
 * are answered while open, by PromptAnswerer or by a polling timer, because the click that opens
 * them only returns once they close.
 */
#include "button3d.h"
#include "desktop_look.h"
#include "label3d.h"
#include "password_generator.h"
#include "prompt_answerer.h"
#include "random_source.h"
#include "scripted_random_source.h"
#include "secret_clipboard.h"
#include "twips.h"
#include "window_driver.h"
#include "zyk.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using zykgen::zyk;

namespace {

// Expected prompt texts, compared word for word. kMissing is shown when the length box is empty,
// and kTooShort when the length is below six.
const QString kMissing = QStringLiteral("Sie haben vergessen die Passwortlänge anzugeben ! Bitte Länge eingeben.");
const QString kTooShort = QStringLiteral(
    "Die angegebene Länge ist zu kurz! Bitte mehr Stellen für das Passwort wählen. (Mindestens 6 Zeichen)");

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAtStart();
    void windowIcon_data();
    void windowIcon();
    void bevel_data();
    void bevel();
    void bigButtonCaptionsAlike();
    void tabOrderAndFocus();
    void accessKeys_data();
    void accessKeys();
    void sharedAccessKey_data();
    void sharedAccessKey();
    void lengthList();
    void altKeysDoNotTypeLength();

    void generate_data();
    void generate();
    void passwordEmptiedBeforePrompt();
    void generateTwiceReplaces();
    void noRandomSourceNoPassword();
    void standardDialogsInWindowFont_data();
    void standardDialogsInWindowFont();

    void copy_data();
    void copy();
    void menuKeepsSecret_data();
    void menuKeepsSecret();

    void fold_data();
    void fold();
    void foldKeepsHeight();
    void panelOffScreenWhileFolded_data();
    void panelOffScreenWhileFolded();

    void exitEndsProgram();

private:
    // These accessors look controls up by object name on each call, so they reach the window that
    // init built for the running test.
    QComboBox *pwLen() { return control<QComboBox>(m_window.get(), "pwLen"); }
    QLineEdit *genPW() { return control<QLineEdit>(m_window.get(), "genPW"); }
    zykgen::Button3D *button(const char *name) { return control<zykgen::Button3D>(m_window.get(), name); }
    // Replaces the length box's text key by key, as a user types it.
    void typeLength(const QString &text);

    // Declared before m_window, so it is destroyed after any window still held.
    zykgen::SystemRandomSource m_random;
    std::unique_ptr<zyk> m_window;
};

void TestMainWindow::initTestCase()
{
    // Applied once to the whole application before any window exists, so every font and colour
    // check sees the desktop look.
    zykgen::applyDesktopLook(*qApp);
}

void TestMainWindow::init()
{
    m_window = std::make_unique<zyk>(m_random);
    m_window->show();
    // Waiting for exposure and then activating puts the window in front, so key and focus tests
    // reach it.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
}

void TestMainWindow::cleanup()
{
    // Destroying the window here keeps one test's folding, focus or typed text from reaching the
    // next.
    m_window.reset();
}

void TestMainWindow::typeLength(const QString &text)
{
    QLineEdit *field = pwLen()->lineEdit();
    // The click gives the field focus. Ctrl+A and Backspace then empty it, so an empty text leaves
    // the box empty rather than holding the old value.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Alt with a key that is no access key types nothing into the length box,
// as in a Windows edit; the window's own access keys still act from there.
void TestMainWindow::altKeysDoNotTypeLength()
{
    typeLength(QStringLiteral("6"));
    QLineEdit *field = pwLen()->lineEdit();
    // Neither X nor Q is an access key in this window, so neither keystroke may insert a
    // character.
    QTest::keyClick(field, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(field->text(), QStringLiteral("6"));
    // Alt+G is the generate key. The box still holds 6, so the password made has six characters.
    QTest::keyClick(field, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(field->text(), QStringLiteral("6"));
    QCOMPARE(genPW()->text().size(), 6);
    // Alt with a key that types nothing still reaches the box.
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    // The popup opens asynchronously, so its visibility is polled rather than read at once.
    QTRY_VERIFY(pwLen()->view()->isVisible());
    QTest::keyClick(pwLen()->view(), Qt::Key_Escape);
    QTRY_VERIFY(!pwLen()->view()->isVisible());
    QCOMPARE(field->text(), QStringLiteral("6"));
}

void TestMainWindow::windowAtStart()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("ZYK  Veltrano V1.0   -   FREEWARE"));
    // 385 × 412 pixels is the client size. The outer width of 5895 twips is the folded width; the
    // fold tests expect 10215 when unfolded.
    QCOMPARE(m_window->size(), QSize(385, 412));
    QCOMPARE(m_window->outerWidthTwips(), 5895);
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_window->windowIcon().isNull());

    QVERIFY(control<QRadioButton>(m_window.get(), "alphNum")->isChecked());
    QCOMPARE(pwLen()->currentText(), QStringLiteral("6"));
    QVERIFY(pwLen()->isEditable());
    QVERIFY(genPW()->text().isEmpty());
    QCOMPARE(genPW()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The password is shown in red, bold, 18 pt and centred.
    QCOMPARE(genPW()->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(genPW()->font().pointSizeF(), 18.0);
    QVERIFY(genPW()->font().bold());
    QCOMPARE(button("Button3D3")->text(), QStringLiteral("&Information öffnen"));

    auto *heading = control<zykgen::Label3D>(m_window.get(), "Label3D1");
    QCOMPARE(heading->caption(), QStringLiteral("ZYK Veltrano"));
    QCOMPARE(heading->textColor(), QColor(0, 0, 255));
    QCOMPARE(heading->font().pointSizeF(), 24.0);
    QVERIFY(heading->font().bold() && heading->font().italic());
    // The substitute must really be the metric-compatible face.
    QCOMPARE(QFontInfo(heading->font()).family(), QStringLiteral("Liberation Sans"));
}

// The icon decodes its pictures only when asked; asked, it must give the
// shipped pictures at the size asked for, sharp on scaled screens too.
void TestMainWindow::windowIcon_data()
{
    // size is the logical size asked for, ratio the device pixel ratio, and pixels the expected
    // edge of the pixmap in device pixels.
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("shipped"); // exactly the picture of that size we ship

    QTest::newRow("title bar") << 16 << 1.0 << 16 << true;
    QTest::newRow("task switcher") << 48 << 1.0 << 48 << true;
    QTest::newRow("between shipped sizes") << 24 << 1.0 << 24 << false;
    // Asked for 128, the icon gives its largest picture of 64 and does not scale it up.
    QTest::newRow("larger than shipped") << 128 << 1.0 << 64 << true;
    // At a ratio of 2.0, a 16 logical pixel icon needs 32 device pixels, which is a shipped size.
    // At 1.5 it needs 24, which is not shipped, so only its size is checked.
    QTest::newRow("title bar at 200 %") << 16 << 2.0 << 32 << true;
    QTest::newRow("title bar at 150 %") << 16 << 1.5 << 24 << false;
}

void TestMainWindow::windowIcon()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    QFETCH(int, pixels);
    QFETCH(bool, shipped);

    const QIcon icon = m_window->windowIcon();
    // Exactly these four sizes, in this order, must be offered.
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    const QPixmap picture = icon.pixmap(QSize(size, size), ratio);
    QCOMPARE(picture.size(), QSize(pixels, pixels));
    QCOMPARE(picture.devicePixelRatio(), ratio);
    if (shipped) {
        // The resources are named by pixel size; the 200 % row, for example, loads zykgen-32.png.
        QImage expected(QStringLiteral(":/icons/zykgen-%1.png").arg(pixels));
        QVERIFY(!expected.isNull());
        expected.setDevicePixelRatio(ratio);
        // A pixmap keeps its pixels premultiplied.
        QCOMPARE(picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void TestMainWindow::bevel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("held");
    // Two buttons are checked, each once raised and once held down.
    for (const char *name : {"Button3D1", "Button3D7"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 up").arg(QLatin1String(name)))) << name << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 held down").arg(QLatin1String(name)))) << name << true;
    }
}

void TestMainWindow::bevel()
{
    QFETCH(QString, name);
    QFETCH(bool, held);
    zykgen::Button3D *b = button(name.toLatin1().constData());
    if (held)
        QTest::mousePress(b, Qt::LeftButton);
    QCOMPARE(b->isDown(), held);
    const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // let go beside the button: no click
    if (held)
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-5, -5));

    // Raised: white and a lighter face above and left, dark grey and a darker
    // face below and right, on the outermost two rings. Held down: swapped.
    const QColor face = b->palette().color(QPalette::Button);
    // light is pure white and dark is opaque grey 0x40. The face colours are the button colour
    // made 15 % lighter and divided in brightness by 1.5.
    const QRgb light = 0xFFFFFFFF;
    const QRgb dark = 0xFF404040;
    const QRgb lighterFace = face.lighter(115).rgb();
    const QRgb darkerFace = face.darker(150).rgb();
    // Held down, the outer and inner pairs change sides, giving a sunken instead of a raised edge.
    const QString fault = held ? bevelFault(shot, dark, light, darkerFace, lighterFace)
                               : bevelFault(shot, light, dark, lighterFace, darkerFace);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

namespace {

// The caption as drawn: dark rows below the picture, away from the bevel and
// the focus mark, and how many runs of at least four such rows (lines of
// text, not an access key's underline) there are.
struct CaptionInk {
    // top and bottom stay at -1 when no dark row was found; lines stays 0.
    int top = -1;
    int bottom = -1;
    int lines = 0;
};

CaptionInk captionInk(zykgen::Button3D *b)
{
    const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    CaptionInk ink;
    int run = 0;
    // The scan starts two rows below the picture and stops five rows above the bottom edge.
    // Columns within six pixels of either side are skipped, which keeps the bevel and focus mark
    // out.
    for (int y = b->pictureRect().bottom() + 2; y < shot.height() - 5; ++y) {
        bool any = false;
        // A row counts as inked at its first pixel with a grey level below 96; the rest of the row
        // is then skipped.
        for (int x = 6; x < shot.width() - 6 && !any; ++x)
            any = qGray(shot.pixel(x, y)) < 96;
        run = any ? run + 1 : 0;
        if (any) {
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
            // run grows over consecutive inked rows. A line is counted only when run reaches
            // exactly 4, so a run of ten rows counts once and a two-row underline counts not at
            // all.
            ink.lines += run == 4;
        }
    }
    return ink;
}

} // namespace

void TestMainWindow::bigButtonCaptionsAlike()
{
    // All three, and the fold button with either caption: the picture in
    // the same place, the caption in as many lines starting at the same
    // height, and picture and caption together in the middle of the button.
    struct Seen {
        QString caption;
        QRect picture;
        CaptionInk ink;
        int height;
    };
    QList<Seen> seen;
    // Each look records one button's caption, picture rectangle, caption ink and height.
    // Everything is compared against the first entry, Button3D1.
    auto look = [&seen](zykgen::Button3D *b) { seen << Seen{b->text(), b->pictureRect(), captionInk(b), b->height()}; };
    look(button("Button3D1"));
    look(button("Button3D2"));
    look(button("Button3D3"));
    // Clicking the fold button changes its caption, so the fourth entry checks the other caption
    // on the same button.
    QTest::mouseClick(button("Button3D3"), Qt::LeftButton);
    QCOMPARE(button("Button3D3")->text(), QStringLiteral("&Information schließen"));
    look(button("Button3D3"));

    const Seen &first = seen.first();
    for (const Seen &s : seen) {
        const QString what = s.caption + QStringLiteral(": ");
        QVERIFY2(s.ink.lines > 0, qPrintable(what + QStringLiteral("no caption")));
        QVERIFY2(s.ink.lines == first.ink.lines,
                 qPrintable(what + QStringLiteral("%1 lines, not %2").arg(s.ink.lines).arg(first.ink.lines)));
        QVERIFY2(s.picture == first.picture, qPrintable(what + QStringLiteral("picture moved")));
        QVERIFY2(qAbs(s.ink.top - first.ink.top) <= 1,
                 qPrintable(what + QStringLiteral("caption at %1, not %2").arg(s.ink.top).arg(first.ink.top)));
        const int above = s.picture.top();
        // below is the gap from the last inked row to the bottom edge. With the picture top at 8,
        // a height of 100 and the ink ending at row 89, below is 10, and the difference of 2
        // passes.
        const int below = s.height - 1 - s.ink.bottom;
        QVERIFY2(qAbs(above - below) <= 4,
                 qPrintable(what + QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
    }
}

void TestMainWindow::tabOrderAndFocus()
{
    // Focus after activation arrives asynchronously, so it is polled until it lands on the first
    // option.
    QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>(m_window.get(), "alphNum"));

    const QStringList expected{"alphNum",   "numbersO",  "alphaO",    "pwLen",     "genPW",     "Button3D1",
                               "Button3D2", "Button3D3", "Button3D4", "Button3D5", "Button3D6", "Button3D7"};
    QStringList chain;
    // The walk follows nextInFocusChain from the first option and skips widgets without focus or
    // without an object name. It collects exactly as many names as expected.
    QWidget *w = control<QWidget>(m_window.get(), "alphNum");
    for (int i = 0; i < expected.size(); ++i) {
        chain << w->objectName();
        do {
            w = w->nextInFocusChain();
        } while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty());
    }
    QCOMPARE(chain, expected);
    // the option group is one stop: Tab leaves it for the length box
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pwLen());
    // the panel buttons stay reachable while folded away
    QVERIFY(button("Button3D4")->focusPolicy() & Qt::TabFocus);
    // no default (Enter) button: these are no push buttons at all
    QVERIFY(m_window->findChildren<QPushButton *>().isEmpty());
}

void TestMainWindow::accessKeys_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("target");

    QTest::newRow("Z: digits only") << 'Z' << "numbersO";
    QTest::newRow("U: letters only") << 'U' << "alphaO";
    QTest::newRow("G: generate") << 'G' << "Button3D1";
    QTest::newRow("K: copy") << 'K' << "Button3D2";
    QTest::newRow("I: fold") << 'I' << "Button3D3";
    QTest::newRow("C: copyright") << 'C' << "Button3D4";
    QTest::newRow("W: other programs") << 'W' << "Button3D5";
    QTest::newRow("P: exit") << 'P' << "Button3D7";
}

void TestMainWindow::accessKeys()
{
    QFETCH(char, key);
    QFETCH(QString, target);

    // B is left out of these rows because two controls share it; sharedAccessKey checks it.
    auto *widget = qobject_cast<QAbstractButton *>(m_window->findChild<QWidget *>(target));
    QVERIFY(widget);
    QCOMPARE(QKeySequence::mnemonic(widget->text()), QKeySequence(Qt::ALT | Qt::Key(key)));
    // Only the options are pressed here, because pressing a button through its key would trigger
    // that button's action. For buttons, only the mnemonic in the caption is checked.
    if (qobject_cast<QRadioButton *>(widget)) {
        // selected at once, as on Windows, with the focus on it
        QTest::keyClick(m_window.get(), Qt::Key(key), Qt::AltModifier);
        QVERIFY(widget->isChecked());
        QCOMPARE(QApplication::focusWidget(), widget);
    }
}

void TestMainWindow::sharedAccessKey_data()
{
    // B belongs to the first option and to the home-page button. Before the
    // first Alt+B the user picks "nur Zahlen" and presses Tab `tabs` times.
    QTest::addColumn<bool>("unfolded");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QStringList>("focusAfterEachPress");

    // Folded, every Alt+B goes to the option. Unfolded, the presses alternate between the option
    // and the home-page button, starting with the option even after Tab has focused the button.
    const QStringList option3{"alphNum", "alphNum", "alphNum"};
    QTest::newRow("folded: stays on the option") << false << 0 << option3;
    QTest::newRow("folded, hidden button focused by Tab: to the option") << false << 8 << option3;
    QTest::newRow("unfolded: option, button, option")
        << true << 0 << QStringList{"alphNum", "Button3D6", "alphNum", "Button3D6"};
    QTest::newRow("unfolded, button focused by Tab: option first")
        << true << 8 << QStringList{"alphNum", "Button3D6"};
}

void TestMainWindow::sharedAccessKey()
{
    QFETCH(bool, unfolded);
    QFETCH(int, tabs);
    QFETCH(QStringList, focusAfterEachPress);

    QVERIFY(waitActive(m_window.get()));
    if (unfolded)
        QTest::mouseClick(button("Button3D3"), Qt::LeftButton);
    auto *option = control<QRadioButton>(m_window.get(), "alphNum");
    auto *digits = control<QRadioButton>(m_window.get(), "numbersO");
    // Picking the digits option first means a checked alphNum afterwards can only come from Alt+B.
    QTest::mouseClick(digits, Qt::LeftButton);
    QVERIFY(digits->isChecked());
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Eight Tabs from the digits option must land on the home-page button, even while it is folded
    // away.
    if (tabs)
        QCOMPARE(QApplication::focusWidget(), button("Button3D6"));

    QSignalSpy homePagePressed(button("Button3D6"), &QAbstractButton::clicked);
    for (const QString &expected : focusAfterEachPress) {
        QTest::keyClick(m_window->windowHandle(), Qt::Key_B, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
        // the option is selected as the key brings the focus to it, and stays so
        QVERIFY(option->isChecked());
    }
    QTest::qWait(150);  // a press would show by now
    // Alt+B only moves focus to the home-page button and never clicks it.
    QCOMPARE(homePagePressed.count(), 0);
    QVERIFY(option->isChecked());
}

void TestMainWindow::lengthList()
{
    QStringList items;
    for (int i = 0; i < pwLen()->count(); ++i)
        items << pwLen()->itemText(i);
    QStringList expected;
    // The list holds the 28 entries 3 to 30, in order.
    for (int length = 3; length <= 30; ++length)
        expected << QString::number(length);
    QCOMPARE(items, expected);
}

void TestMainWindow::generate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("lengthText");
    // lengthAfter is what the box shows at the end, since an answer typed into the prompt replaces
    // it. An empty pattern demands an empty password box.
    QTest::addColumn<QStringList>("answers");  // a null entry presses Abbrechen
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("lengthAfter");
    QTest::addColumn<QString>("pattern");

    const QString tooLong = QStringLiteral(
        "Die angegebene Länge ist zu groß! Bitte höchstens 1000 Stellen für das Passwort wählen.");
    const QString notANumber = QStringLiteral(
        "Die angegebene Länge ist keine Zahl! Bitte geben Sie die Anzahl der Stellen als Zahl ein.");
    const QStringList none;

    QTest::newRow("start values: 6 letters and digits")
        << "alphNum" << "6" << none << none << "6" << "[a-zA-Z0-9]{6}";
    QTest::newRow("digits only") << "numbersO" << "6" << none << none << "6" << "[0-9]{6}";
    QTest::newRow("letters only") << "alphaO" << "8" << none << none << "8" << "[a-zA-Z]{8}";
    QTest::newRow("from the list: 30") << "alphNum" << "30" << none << none << "30" << "[a-zA-Z0-9]{30}";
    QTest::newRow("12 typed, not completed to a list entry")
        << "alphaO" << "12" << none << none << "12" << "[a-zA-Z]{12}";
    QTest::newRow("decimal comma") << "numbersO" << "6,5" << none << none << "6,5" << "[0-9]{6}";
    QTest::newRow("too short, 4 entered") << "alphNum" << "3" << QStringList{"4"} << QStringList{kTooShort} << "4"
                                          << "[a-zA-Z0-9]{4}";
    // Typing 2 must not be completed to the list's 20, or the length would be valid and no prompt
    // would come.
    QTest::newRow("2 typed: too short, not 20") << "alphNum" << "2" << QStringList{"7"} << QStringList{kTooShort}
                                               << "7" << "[a-zA-Z0-9]{7}";
    QTest::newRow("1 typed: too short, not 10") << "numbersO" << "1" << QStringList{"8"} << QStringList{kTooShort}
                                               << "8" << "[0-9]{8}";
    // The answer 2 is used as given, with no second prompt, even though it is below six.
    QTest::newRow("too short, 2 entered: no second check")
        << "numbersO" << "5" << QStringList{"2"} << QStringList{kTooShort} << "2" << "[0-9]{2}";
    // 5.99999999999999999 is cut to 5, which is below six, so the prompt appears.
    QTest::newRow("almost six is too short, cut not rounded")
        << "numbersO" << "5.99999999999999999" << QStringList{"9"} << QStringList{kTooShort} << "9" << "[0-9]{9}";
    QTest::newRow("too short, cancelled") << "alphNum" << "3" << QStringList{QString()} << QStringList{kTooShort}
                                          << "" << "";
    QTest::newRow("missing, 12 entered") << "alphNum" << "" << QStringList{"12"} << QStringList{kMissing} << "12"
                                         << "[a-zA-Z0-9]{12}";
    QTest::newRow("missing, cancelled") << "alphaO" << "" << QStringList{QString()} << QStringList{kMissing} << ""
                                        << "";
    QTest::newRow("not a number, 7 entered")
        << "alphaO" << "abc" << QStringList{"7"} << QStringList{notANumber} << "7" << "[a-zA-Z]{7}";
    // An answer that is still not a number brings no second prompt and no password. The box keeps
    // the answer.
    QTest::newRow("not a number, still not one")
        << "alphNum" << "abc" << QStringList{"xyz"} << QStringList{notANumber} << "xyz" << "";
    QTest::newRow("too long, 20 entered") << "numbersO" << "5000" << QStringList{"20"} << QStringList{tooLong}
                                          << "20" << "[0-9]{20}";
    // The answer 1e9 is not taken as a number; only one prompt appears and no password is made.
    QTest::newRow("too long, still too long: never attempted")
        << "alphNum" << "99999999999" << QStringList{"1e9"} << QStringList{tooLong} << "1e9" << "";
}

void TestMainWindow::generate()
{
    QFETCH(QString, kind);
    QFETCH(QString, lengthText);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, prompts);
    QFETCH(QString, lengthAfter);
    QFETCH(QString, pattern);

    // The option is chosen by its object name, taken from the kind column.
    QTest::mouseClick(control<QRadioButton>(m_window.get(), kind.toLatin1().constData()), Qt::LeftButton);
    typeLength(lengthText);

    PromptAnswerer answerer(answers);
    QTest::mouseClick(button("Button3D1"), Qt::LeftButton);

    // Every prompt expected must have appeared, in order, titled zykgen, with an empty start text
    // and the buttons OK and Abbrechen.
    QCOMPARE(answerer.seen().size(), prompts.size());
    for (int i = 0; i < prompts.size(); ++i) {
        const PromptAnswerer::Seen &seen = answerer.seen().at(i);
        QCOMPARE(seen.message, prompts.at(i));
        QCOMPARE(seen.title, QStringLiteral("zykgen"));
        QCOMPARE(seen.initialText, QString());
        QCOMPARE(seen.buttons, (QStringList{"OK", "Abbrechen"}));
    }
    QCOMPARE(pwLen()->currentText(), lengthAfter);
    // The pattern is anchored, so the whole password must match it, and an empty pattern matches
    // only an empty box.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(pattern));
    QVERIFY2(expected.match(genPW()->text()).hasMatch(), qPrintable(genPW()->text()));
}

void TestMainWindow::passwordEmptiedBeforePrompt()
{
    QTest::keyClicks(genPW(), QStringLiteral("old"));
    typeLength(QStringLiteral("3"));
    // The placeholder stays in place only if the prompt never opened, which turns a missing prompt
    // into a failed comparison.
    QString duringPrompt = QStringLiteral("<prompt never opened>");
    PromptAnswerer answerer({QStringLiteral("6")});
    // The password box is read while the prompt is open. It must already be empty then, not
    // holding "old".
    answerer.onOpen([&] { duringPrompt = genPW()->text(); });
    QTest::mouseClick(button("Button3D1"), Qt::LeftButton);
    QCOMPARE(duringPrompt, QString());
    QCOMPARE(genPW()->text().size(), 6);
}

void TestMainWindow::generateTwiceReplaces()
{
    QTest::mouseClick(button("Button3D1"), Qt::LeftButton);
    const QString first = genPW()->text();
    QTest::mouseClick(button("Button3D1"), Qt::LeftButton);
    const QString second = genPW()->text();
    QCOMPARE(first.size(), 6);
    QCOMPARE(second.size(), 6);
    // 62^6 possibilities per try: five tries alike would be a stuck source
    bool changed = first != second;
    // Together with the two clicks above, this gives up to six tries.
    for (int i = 0; i < 4 && !changed; ++i) {
        QTest::mouseClick(button("Button3D1"), Qt::LeftButton);
        changed = genPW()->text() != first;
    }
    QVERIFY(changed);
}

void TestMainWindow::noRandomSourceNoPassword()
{
    // A scripted source built with no draws and false as its second argument. With it, the window
    // must show a message naming the Zufallsquelle and clear the password box.
    ScriptedRandomSource broken({}, false);
    zyk window(broken);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString shown;
    // The message box blocks the click that opens it, so a 10 ms timer finds it as the active
    // modal widget and accepts it.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    answer.start();
    auto *generateButton = window.findChild<zykgen::Button3D *>(QStringLiteral("Button3D1"));
    auto *password = window.findChild<QLineEdit *>(QStringLiteral("genPW"));
    password->setText(QStringLiteral("old"));
    QTest::mouseClick(generateButton, Qt::LeftButton);
    QVERIFY2(shown.contains(QStringLiteral("Zufallsquelle")), qPrintable(shown));
    QCOMPARE(password->text(), QString());
}

void TestMainWindow::standardDialogsInWindowFont_data()
{
    QTest::addColumn<bool>("randomSource");
    QTest::newRow("length prompt") << true;
    QTest::newRow("message box: no random source") << false;
}

void TestMainWindow::standardDialogsInWindowFont()
{
    QFETCH(bool, randomSource);
    ScriptedRandomSource broken({}, false);
    // With the real source, the length 3 typed below opens the length prompt. With the failing
    // source, a message box appears instead.
    zyk window(randomSource ? static_cast<zykgen::RandomSource &>(m_random) : broken);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit *length = control<QComboBox>(&window, "pwLen")->lineEdit();
    QTest::mouseClick(length, Qt::LeftButton);
    // Ctrl+A selects the start value 6, so the typed 3 replaces it.
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(length, QStringLiteral("3"));

    // Every text of the dialog in the window's face and size; then the
    // dialog's last button (Abbrechen, or the message box's only one).
    const QFontInfo wanted(window.font());
    QStringList seen;
    QStringList faults;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Polling stops at the first visible modal dialog, so only one dialog is inspected and
        // then closed.
        poll.stop();
        seen << QString::fromLatin1(dialog->metaObject()->className());
        for (QWidget *w : dialog->findChildren<QWidget *>()) {
            // Only visible labels, buttons and line edits are checked. Their family and size come
            // from QFontInfo, the font actually resolved, not the one asked for.
            if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)
                                     || qobject_cast<QLineEdit *>(w)))
                continue;
            const QFontInfo font(w->font());
            if (font.family() != wanted.family() || font.pointSizeF() != wanted.pointSizeF())
                faults << QStringLiteral("%1 in %2 %3pt").arg(QString::fromLatin1(w->metaObject()->className()),
                                                             font.family(), QString::number(font.pointSizeF()));
        }
        const QList<QAbstractButton *> buttons = dialog->findChild<QDialogButtonBox *>()->buttons();
        QTest::mouseClick(buttons.last(), Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(control<zykgen::Button3D>(&window, "Button3D1"), Qt::LeftButton);
    QCOMPARE(seen, QStringList{randomSource ? "QInputDialog" : "QMessageBox"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    // The window font must itself resolve to Liberation Sans at 8.25 pt.
    QCOMPARE(wanted.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(wanted.pointSizeF(), 8.25);
}

void TestMainWindow::copy_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("a password") << "aB3xY9";
    QTest::newRow("empty box") << "";
}

void TestMainWindow::copy()
{
    QFETCH(QString, password);
    // Seeding the clipboard with other text means a copy that does nothing cannot pass.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    genPW()->setText(password);
    QTest::mouseClick(button("Button3D2"), Qt::LeftButton);

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The copy adds CR LF after the password; an empty box puts only CR LF on the clipboard. The
    // KDE password-manager hint marks it as secret.
    QCOMPARE(data->text(), password + QStringLiteral("\r\n"));
    QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    QCOMPARE(genPW()->text(), password);
}

void TestMainWindow::menuKeepsSecret_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // bySlot connects the entry through old-style string signatures straight to the line edit's
    // slot named in entry. kept tells whether the entry must survive keepSecretInMenu.
    QTest::addColumn<bool>("bySlot");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("kept");
    // Qt's own translated captions for the line edit's menu entries.
    const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
    const QString cut = QCoreApplication::translate("QLineEdit", "Cu&t");
    // As Qt 6.4 makes them: found by the slot, whatever they are called.
    QTest::newRow("copy by slot") << "" << "Kopieren" << true << "copy" << true;
    QTest::newRow("cut by slot") << "" << cut << true << "cut" << true;
    // Connected in a way not known here.
    QTest::newRow("copy by caption") << "" << copy + QStringLiteral("\tCtrl+C") << false << "copy" << false;
    QTest::newRow("cut by caption") << "" << cut << false << "cut" << false;
    QTest::newRow("copy by name") << "edit-copy" << "Kopieren" << false << "copy" << false;
    QTest::newRow("cut by name") << "edit-cut" << "Ausschneiden" << false << "cut" << false;
    // Entries that take nothing stay as they are.
    QTest::newRow("select all") << "select-all" << "Alles auswählen" << false << "selectAll" << true;
}

// A copy or cut in the box's menu either puts the marked password on the
// clipboard or is not in the menu: one Qt connects otherwise than expected
// would put it there without its mark.
void TestMainWindow::menuKeepsSecret()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, bySlot);
    QFETCH(QString, entry);
    QFETCH(bool, kept);

    QLineEdit box(QStringLiteral("aB3xY9"));
    box.selectAll();
    QMenu menu;
    QAction *action = menu.addAction(caption);
    action->setObjectName(name);
    // A leading '1' is the code the SLOT macro puts before a slot signature, so "1copy()" stands
    // for SLOT(copy()) built at run time.
    const QByteArray slot = '1' + entry.toLatin1() + "()";
    if (bySlot)
        QObject::connect(action, SIGNAL(triggered()), &box, slot.constData());
    else
        QObject::connect(action, &QAction::triggered, [&box, slot] {
            // The call by name goes through invokeMethod in a lambda, so the connection is not a
            // slot connection. For "1copy()", which has size 7, mid(1, 4) yields "copy".
            QMetaObject::invokeMethod(&box, slot.mid(1, slot.size() - 3).constData());
        });
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));

    zykgen::keepSecretInMenu(&menu, &box);
    QCOMPARE(menu.actions().contains(action), kept);
    // Every entry left in the menu is triggered. A kept copy or cut must then have put the marked
    // password on the clipboard.
    for (QAction *left : menu.actions())
        left->trigger();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    if (kept && entry != QLatin1String("selectAll")) {
        QCOMPARE(data->text(), QStringLiteral("aB3xY9"));
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        // A cut empties the box and a copy leaves it as it was.
        QCOMPARE(box.text().isEmpty(), entry == QLatin1String("cut"));
    } else {
        // Removed entries and select-all must leave the clipboard at "vorher" and the box
        // untouched.
        QCOMPARE(data->text(), QStringLiteral("vorher"));
        QCOMPARE(box.text(), QStringLiteral("aB3xY9"));
    }
}

void TestMainWindow::fold_data()
{
    // Each step presses the fold button; a non-zero step first drags the
    // window to that many pixels wide.
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("widthAfter");
    QTest::addColumn<QString>("captionAfter");

    // 10215 twips is the unfolded outer width and 5895 the folded one.
    QTest::newRow("first press unfolds") << QList<int>{0} << 10215 << "&Information schließen";
    QTest::newRow("second press folds") << QList<int>{0, 0} << 5895 << "&Information öffnen";
    // A window dragged wider than folded but narrower than unfolded counts as folded, so the press
    // unfolds it.
    QTest::newRow("dragged wider counts as folded") << QList<int>{0, 0, 520} << 10215 << "&Information schließen";
    QTest::newRow("unfolded, dragged narrower, unfolds again")
        << QList<int>{0, 600} << 10215 << "&Information schließen";
    // Dragged to 673 pixels, the window counts as unfolded, so the press folds it.
    QTest::newRow("dragged to exactly the unfolded width folds")
        << QList<int>{673} << 5895 << "&Information öffnen";
}

void TestMainWindow::fold()
{
    QFETCH(QList<int>, steps);
    QFETCH(int, widthAfter);
    QFETCH(QString, captionAfter);

    // Folding may change only the width: the left edge and the height must stay where they were.
    const QPoint leftEdge = m_window->pos();
    const int height = m_window->height();
    for (int drag : steps) {
        if (drag)
            m_window->resize(drag, m_window->height());
        QTest::mouseClick(button("Button3D3"), Qt::LeftButton);
    }
    QCOMPARE(m_window->outerWidthTwips(), widthAfter);
    QCOMPARE(button("Button3D3")->text(), captionAfter);
    QCOMPARE(m_window->pos(), leftEdge);
    QCOMPARE(m_window->height(), height);
    // unfolded, the whole panel lies inside the window; folded, none of it
    const QRect panel = control<QWidget>(m_window.get(), "Frame4")->geometry()
                            .united(control<QWidget>(m_window.get(), "Label3D2")->geometry());
    // Unfolded, the panel frame and its heading must lie wholly inside the window; folded, no part
    // of them may.
    if (widthAfter == 10215)
        QVERIFY(m_window->rect().contains(panel));
    else
        QVERIFY(!m_window->rect().intersects(panel));
}

void TestMainWindow::panelOffScreenWhileFolded_data()
{
    QTest::addColumn<int>("presses");
    QTest::newRow("at start, folded") << 0;
    QTest::newRow("unfolded") << 1;
    QTest::newRow("folded again") << 2;
}

// Folded, the panel's controls lie beyond the window's edge: readers must
// hear that they are off screen, and their access keys stay.
void TestMainWindow::panelOffScreenWhileFolded()
{
    QFETCH(int, presses);
    for (int press = 0; press < presses; ++press)
        QTest::mouseClick(button("Button3D3"), Qt::LeftButton);
    // An even number of presses leaves the window folded, as it starts.
    const bool folded = presses % 2 == 0;
    QCOMPARE(m_window->outerWidthTwips(), folded ? 5895 : 10215);

    auto stateOf = [](QWidget *widget) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        // A widget without an accessible interface gets a default state, which is not offscreen.
        return face ? face->state() : QAccessible::State();
    };
    // The panel's controls are offscreen exactly when the window is folded. They are never
    // invisible, so readers can still reach them.
    for (const char *name : {"Label3D2", "Frame4", "Label2", "Button3D4", "Button3D5", "Button3D6"}) {
        QWidget *inPanel = control<QWidget>(m_window.get(), name);
        QVERIFY2(stateOf(inPanel).offscreen == folded, name);
        QVERIFY2(!stateOf(inPanel).invisible, name);
    }
    // Controls outside the panel are never reported offscreen, folded or not.
    for (const char *name : {"Label3D1", "Frame3", "genPW", "Label1", "Button3D1", "Button3D3", "Button3D7"})
        QVERIFY2(!stateOf(control<QWidget>(m_window.get(), name)).offscreen, name);
    for (const char *name : {"Button3D4", "Button3D5", "Button3D6"}) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button(name));
        // The reader's accelerator text must be the caption's mnemonic in native form, for example
        // the C of Button3D4, and must not be empty.
        QCOMPARE(face->text(QAccessible::Accelerator),
                 QKeySequence::mnemonic(button(name)->text()).toString(QKeySequence::NativeText));
        QVERIFY(!face->text(QAccessible::Accelerator).isEmpty());
    }
}

// Run at a fractional scale factor as well (QT_SCALE_FACTOR=1.75), where a
// window's height in device pixels does not come back whole in logical
// pixels: folding must not take a pixel off the height each time.
void TestMainWindow::foldKeepsHeight()
{
    // The window manager places the new window first; its answer may come late.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Gives the window manager time to finish placing the window before its height is read as the
    // reference.
    QTest::qWait(300);
    const int height = m_window->height();
    for (int press = 0; press < 4; ++press) {
        QTest::mouseClick(button("Button3D3"), Qt::LeftButton);
        // Even presses unfold to 10215 and odd presses fold back to 5895. The width is polled
        // because the resize arrives asynchronously.
        QTRY_COMPARE(m_window->outerWidthTwips(), press % 2 ? 5895 : 10215);
        QTest::qWait(200);  // anything more the window system says about the resize
        // The height is checked after every press, so even a one-pixel loss per fold would show by
        // the fourth.
        QCOMPARE(m_window->height(), height);
    }
}

void TestMainWindow::exitEndsProgram()
{
    // The click is queued so that it runs inside the event loop started below. Pressing exit must
    // end that loop with code 0.
    QTimer::singleShot(0, this, [this] { QTest::mouseClick(button("Button3D7"), Qt::LeftButton); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If exit fails, the watchdog ends the loop with 99 after ten seconds, so the comparison fails
    // instead of the test hanging.
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!m_window->isVisible());
}

// QTEST_MAIN creates the application object that the widgets, clipboard and accessibility calls
// need.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
