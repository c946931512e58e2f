// The about window on its own and as the main window opens it, and the link
// control it carries. Offscreen: links are not followed here (see
// tst_opener_x11 for the real opener).
#include "button3d.h"
#include "copyright1.h"
#include "desktop_look.h"
#include "label3d.h"
#include "maker.h"
#include "maker_logo.h"
#include "picture_box.h"
#include "pklink.h"
#include "random_source.h"
#include "twips.h"
#include "window_driver.h"
#include "zyk.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

using zykgen::copyright1;
using zykgen::PkLink;

namespace {

// How many pixels of the image have exactly this colour.
int countColor(const QImage &image, const QColor &color)
{
    int count = 0;
    const QRgb wanted = color.rgb();
    // Masking with 0xFFFFFF drops alpha, so 0xFF0000FF and 0x000000FF both count as pure blue.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return count;
}

QImage render(QWidget *widget)
{
    // RGB32 makes every grab directly comparable with the RGB32 images that pictures() builds and
    // compares whole.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Carried through the data table as an int; content() turns it back into points, bold and italic,
// and Default means 8.25 points, neither bold nor italic.
enum class Font { Default, Arial975Bold, SansSerif825Bold, SansSerif12Bold };

// A link alone in a window of its own, shown and active; null if the window
// never becomes active.
PkLink *showLink(QWidget &host, const QString &caption)
{
    // The host is sized before the link is placed at 20,20 with its size hint, so the link lies
    // inside the host.
    host.resize(200, 60);
    auto *link = new PkLink(caption, QString(), &host);
    link->setGeometry(QRect(QPoint(20, 20), link->sizeHint()));
    host.show();
    // Callers test for null and fail with a message, instead of working on a window that never
    // took input.
    return QTest::qWaitForWindowActive(&host) ? link : nullptr;
}

} // namespace

// The checks fall into three groups: the about window built directly, the about window opened from
// the main window, and the link control alone in a host widget.
class TestAboutWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // the window on its own
    void windowSettings();
    void content_data();
    void content();
    void pictures();
    void tabOrderAndFocus();

    // opened from the main window
    void mainWindowBlockedThenAsItWas();
    void freshOnEachOpening();

    // the link control
    void linkLook();
    void linkStateColours();
    void linkActivation_data();
    void linkActivation();
    void linkAccessible();

    // Runs after every test function, so each test that calls mainWindow() gets a new main window.
    void cleanup();

private:
    // The main window, shown and active; made on first use in each test.
    zykgen::zyk &mainWindow();

    // Declared before m_main, so it is destroyed after the main window that was built with it.
    zykgen::SystemRandomSource m_random;
    std::unique_ptr<zykgen::zyk> m_main;
};

void TestAboutWindow::cleanup()
{
    m_main.reset();
}

zykgen::zyk &TestAboutWindow::mainWindow()
{
    // Built only on demand, so tests of the about window alone never create it; a failed
    // activation only warns, and the test's later checks report the failure.
    if (!m_main) {
        m_main = std::make_unique<zykgen::zyk>(m_random);
        m_main->show();
        if (!waitActive(m_main.get()))
            qWarning("main window did not become active");
    }
    return *m_main;
}

void TestAboutWindow::initTestCase()
{
    // Runs before any test function, so every window built later sees the application-wide look it
    // sets.
    zykgen::applyDesktopLook(*qApp);
}

void TestAboutWindow::windowSettings()
{
    copyright1 about;
    QCOMPARE(about.windowTitle(), QStringLiteral("Copyright"));
    QCOMPARE(about.parentWidget(), nullptr);
    QCOMPARE(about.windowModality(), Qt::ApplicationModal);
    // The twip figures match 15 twips per pixel: 6105 / 15 = 407 and 6345 / 15 = 423.
    QCOMPARE(about.size(), QSize(407, 423));  // 6105 x 6345 twips
    QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(about.autoFillBackground());

    // a title bar and nothing on it
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    // CustomizeWindowHint is what lets the other decoration hints stay off; without it the system
    // adds its default buttons.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QVERIFY(about.windowIcon().isNull());

    // in the middle of the screen once shown
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Measured against the available geometry, so panels are left out; one pixel of Manhattan
    // distance is allowed: an offset of 1,0 passes, 1,1 fails.
    const QPoint offCentre = about.frameGeometry().center() - screen.center();
    QVERIFY2(offCentre.manhattanLength() <= 1, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

    // no default button for Enter: there are no push buttons at all
    QVERIFY(about.findChildren<QPushButton *>().isEmpty());
}

void TestAboutWindow::content_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QColor>("color");

    const QString owners = QString::fromUtf8(zykgen::maker::kOwners);
    const int left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
    const QColor black(Qt::black);
    // The row name is also the object name that content() looks up, so each label's objectName
    // must match it exactly.
    auto row = [](const char *name, const QString &text, Font font, int alignment, const QColor &color) {
        QTest::newRow(name) << QString::fromLatin1(name) << text << int(font) << alignment << color;
    };
    row("Label1", "Version 1.0", Font::Default, right, black);
    row("Label2", QString::fromUtf8(zykgen::maker::kCopyright), Font::Arial975Bold, left, black);
    row("Label3", "Lizenz:", Font::Default, left, black);
    row("Label4", "FREEWARE", Font::SansSerif12Bold, centre, QColor(255, 0, 0));
    row("Label5", "Design und Entwicklung:", Font::SansSerif825Bold, left, black);
    row("Label6", owners, Font::SansSerif825Bold, centre, black);
    row("Label7", QString::fromUtf8(zykgen::maker::kPostalBox), Font::SansSerif825Bold, centre, black);
    row("Label8", QString::fromUtf8(zykgen::maker::kPostcodeAndTown), Font::SansSerif825Bold, centre, black);
    row("Label9", "Telefon " + QString::fromUtf8(zykgen::maker::kTelephone), Font::SansSerif825Bold, centre, black);
    row("Label10", "Fax " + QString::fromUtf8(zykgen::maker::kFax), Font::SansSerif825Bold, centre, black);
    row("Label11", "Sie erreichen uns im Internet:", Font::SansSerif825Bold, left, black);
    row("Label12", "Support (eMail):", Font::SansSerif825Bold, left, black);
}

void TestAboutWindow::content()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, font);
    QFETCH(int, alignment);
    QFETCH(QColor, color);

    copyright1 about;
    auto *label = control<QLabel>(&about, name);
    QCOMPARE(label->text(), text);
    // Keeps a row from passing when its constant is blank and the label is blank too, which would
    // prove nothing.
    QVERIFY(!text.trimmed().isEmpty());
    // Only the horizontal flags are compared, so AlignRight | AlignVCenter still equals
    // AlignRight.
    QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
    QCOMPARE(label->palette().color(QPalette::WindowText), color);

    struct Expected {
        qreal points;
        bool bold;
        bool italic;
    };
    Expected expected{8.25, false, false};
    // Every enumerator has a case; an int outside them keeps the 8.25-point plain default.
    switch (Font(font)) {
    case Font::Default:
        break;
    case Font::Arial975Bold:
        expected = {9.75, true, false};
        break;
    case Font::SansSerif825Bold:
        expected = {8.25, true, false};
        break;
    case Font::SansSerif12Bold:
        expected = {12, true, false};
        break;
    }
    QCOMPARE(label->font().pointSizeF(), expected.points);
    QCOMPARE(label->font().bold(), expected.bold);
    QCOMPARE(label->font().italic(), expected.italic);
    // QFontInfo reports the family that was actually matched, so a missing font fails here even
    // when the requested family is right.
    QCOMPARE(QFontInfo(label->font()).family(), QStringLiteral("Liberation Sans"));
}

void TestAboutWindow::pictures()
{
    copyright1 about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // both size themselves to their picture plus the 3-D border
    auto *icon = control<zykgen::PictureBox>(&about, QStringLiteral("Picture2"));
    // The border adds two pixels on each side: 32 + 2 + 2 = 36, and for the logo below 196 + 4 =
    // 200 and 51 + 4 = 55.
    QCOMPARE(icon->geometry(), QRect(24, 24, 36, 36));
    QCOMPARE(icon->picture().deviceIndependentSize().toSize(), QSize(32, 32));
    auto *logo = control<zykgen::PictureBox>(&about, QStringLiteral("Picture1"));
    QCOMPARE(logo->geometry(), QRect(104, 184, 200, 55));
    QCOMPARE(logo->picture().deviceIndependentSize().toSize(), QSize(196, 51));
    // Asked with 2.0, the logo has twice the pixels (392 x 102) but the same logical size, 196 x
    // 51.
    QCOMPARE(zykgen::makerLogo(2.0).size(), QSize(392, 102));
    QCOMPARE(zykgen::makerLogo(2.0).deviceIndependentSize().toSize(), QSize(196, 51));

    for (zykgen::PictureBox *box : {icon, logo}) {
        const QImage shot = render(box);
        // sunken, on the two outermost rings: dark above and left, light below and right
        const QString fault = bevelFault(shot, 0xFF808080, 0xFFFFFFFF, 0xFF404040, 0xFFD4D0C8);
        QVERIFY2(fault.isEmpty(), qPrintable(box->objectName() + QStringLiteral(": ") + fault));
        // inside lies the whole picture on white, to its last row and column
        QImage expected(box->picture().deviceIndependentSize().toSize(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter onWhite(&expected);
        onWhite.drawPixmap(0, 0, box->picture());
        onWhite.end();
        // Cutting two pixels from every side leaves the inner area, which must equal the picture
        // painted on white: transparency shows white, and no row or column is clipped.
        QCOMPARE(shot.copy(2, 2, shot.width() - 4, shot.height() - 4), expected);
        // A blank box would match a white-filled expectation, so at least a tenth of the picture's
        // pixels must be something other than white.
        QVERIFY(countColor(expected, Qt::white) < expected.width() * expected.height() * 9 / 10);
    }

    // the rules run across the whole window, in black
    for (const char *name : {"Line1", "Line3"}) {
        auto *line = control<QWidget>(&about, QString::fromLatin1(name));
        QCOMPARE(line->x(), 0);
        // right() is x + width − 1, so reaching about.width() − 1 means the rule touches the
        // window's last column.
        QVERIFY(line->geometry().right() >= about.width() - 1);
        const QImage shot = render(line);
        // Every pixel of the rule must be black, with no anti-aliased or background pixels.
        QCOMPARE(countColor(shot, Qt::black), shot.width() * shot.height());
    }
    QCOMPARE(control<QWidget>(&about, QStringLiteral("Line1"))->y(), zykgen::fromTwips(2280));
    QCOMPARE(control<QWidget>(&about, QStringLiteral("Line3"))->y(), zykgen::fromTwips(5040));

    // the heading: blue over its light grey shadow on white
    auto *heading = control<zykgen::Label3D>(&about, QStringLiteral("Label3D1"));
    QCOMPARE(heading->caption(), QStringLiteral("ZYK Veltrano"));
    QCOMPARE(heading->textColor(), QColor(0, 0, 255));
    QCOMPARE(heading->shadowColor(), QColor(0xE0, 0xE0, 0xE0));
    QCOMPARE(heading->font().pointSizeF(), 20.25);
    QVERIFY(heading->font().bold() && heading->font().italic());
    const QImage headingShot = render(heading);
    QVERIFY(countColor(headingShot, QColor(0, 0, 255)) > 0);
    QVERIFY(countColor(headingShot, QColor(0xE0, 0xE0, 0xE0)) > 0);

    auto *frame = control<QGroupBox>(&about, QStringLiteral("Frame1"));
    QVERIFY(frame->title().isEmpty());
    QCOMPARE(frame->palette().color(QPalette::Window), QColor(Qt::white));
}

void TestAboutWindow::tabOrderAndFocus()
{
    copyright1 about;
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // QTRY waits, because the focus can arrive after the window turns active.
    QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>(&about, QStringLiteral("Picture2")));

    // Tab walks the five stops and comes round again
    const QStringList expected{"Picture2", "Picture1", "pkLink1", "pkLink2", "Command1", "Picture2"};
    // The walk starts at the current focus and presses Tab five times; a sixth entry equal to the
    // first shows that the chain wraps.
    QStringList walked{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, expected);

    // nothing else takes the focus, and O is the only access key
    for (QWidget *w : about.findChildren<QWidget *>()) {
        // StrongFocus includes TabFocus, so any other widget that accepts focus by Tab or by click
        // fails here.
        if (!QStringList{"Picture2", "Picture1", "pkLink1", "pkLink2", "Command1"}.contains(w->objectName()))
            QVERIFY2(!(w->focusPolicy() & Qt::TabFocus), qPrintable(w->objectName()));
        // A label with a buddy would bring an access key of its own.
        if (auto *label = qobject_cast<QLabel *>(w))
            QVERIFY2(!label->buddy(), qPrintable(w->objectName()));
    }
    auto *okay = control<zykgen::Button3D>(&about, QStringLiteral("Command1"));
    QCOMPARE(okay->text(), QStringLiteral("&Okay"));
    // "&Okay" yields Alt+O.
    QCOMPARE(QKeySequence::mnemonic(okay->text()), QKeySequence(Qt::ALT | Qt::Key_O));
    QCOMPARE(okay->picture(), zykgen::Button3D::Picture::Leave);
}

void TestAboutWindow::mainWindowBlockedThenAsItWas()
{
    zykgen::zyk &main = mainWindow();
    auto *openButton = control<zykgen::Button3D>(&main, QStringLiteral("Button3D4"));
    auto *generate = control<zykgen::Button3D>(&main, QStringLiteral("Button3D1"));
    auto *fold = control<zykgen::Button3D>(&main, QStringLiteral("Button3D3"));
    auto *password = control<QLineEdit>(&main, QStringLiteral("genPW"));
    password->setText(QStringLiteral("Xy12ab"));
    QTest::mouseClick(fold, Qt::LeftButton);  // unfolded, so the panel is in view
    // Kept so that the state after the window closes can be compared with the state before it
    // opened.
    const QRect geometryBefore = main.geometry();
    const QString foldCaption = fold->text();

    // Counted inside the lambda but compared outside it, since a failing QCOMPARE inside only
    // returns from the lambda.
    int aboutWindows = 0;
    const bool opened = duringAboutWindow(main, [&](copyright1 *about) {
        QVERIFY(QTest::qWaitForWindowActive(about));
        QVERIFY(main.windowHandle()->isVisible());
        // clicks on the main window go nowhere: no password, no fold, no second window
        clickThroughWindow(generate);
        clickThroughWindow(fold);
        clickThroughWindow(openButton);
        // Gives any window that the third click might open time to appear before the count.
        QTest::qWait(100);
        for (QWidget *w : QApplication::topLevelWidgets())
            aboutWindows += qobject_cast<copyright1 *>(w) && w->isVisible();
        QCOMPARE(password->text(), QStringLiteral("Xy12ab"));
        // The fold click was swallowed: the width is still the unfolded one set before the window
        // opened.
        QCOMPARE(main.outerWidthTwips(), zykgen::zyk::kUnfoldedWidth);
        QCOMPARE(QApplication::activeModalWidget(), about);
        // Closing through Okay hands control back to the main window for the checks below.
        QTest::mouseClick(control<zykgen::Button3D>(about, QStringLiteral("Command1")), Qt::LeftButton);
    });
    QVERIFY(opened);
    QCOMPARE(aboutWindows, 1);

    // back as it was, and taking input again
    QTRY_COMPARE(QApplication::activeWindow(), &main);
    QCOMPARE(main.geometry(), geometryBefore);
    QCOMPARE(fold->text(), foldCaption);
    QCOMPARE(password->text(), QStringLiteral("Xy12ab"));
    // the same kind of click that went nowhere before now makes a password
    clickThroughWindow(generate);
    // A new password has six characters and differs from the text that was set.
    QTRY_COMPARE(password->text().size(), 6);
    QVERIFY(password->text() != QStringLiteral("Xy12ab"));
}

void TestAboutWindow::freshOnEachOpening()
{
    zykgen::zyk &main = mainWindow();
    QList<QString> focusAtStart;
    QList<QRect> geometryAtStart;
    // Raised through the destroyed signal, so it counts windows that were actually deleted, not
    // merely hidden.
    int destroyed = 0;
    for (int opening = 0; opening < 2; ++opening) {
        const bool opened = duringAboutWindow(main, [&](copyright1 *about) {
            QVERIFY(QTest::qWaitForWindowActive(about));
            connect(about, &QObject::destroyed, [&destroyed] { ++destroyed; });
            QTRY_VERIFY(QApplication::focusWidget());
            focusAtStart << QApplication::focusWidget()->objectName();
            geometryAtStart << about->geometry();
            // leave it changed: focus moved, window moved and resized
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Moved by 40,30 and grown by 50 x 20, so a reused or remembered window would open
            // elsewhere.
            about->setGeometry(about->geometry().translated(40, 30).adjusted(0, 0, 50, 20));
            QTest::mouseClick(control<zykgen::Button3D>(about, QStringLiteral("Command1")), Qt::LeftButton);
        });
        QVERIFY(opened);
        // gone once the handler has returned
        QCOMPARE(destroyed, opening + 1);
    }
    // Each opening starts on Picture2, although the first one left the focus one stop further on.
    QCOMPARE(focusAtStart, (QList<QString>{"Picture2", "Picture2"}));
    QCOMPARE(geometryAtStart.value(1), geometryAtStart.value(0));
}

void TestAboutWindow::linkLook()
{
    QWidget host;
    // The caption holds an ampersand and a tag, so mnemonic or rich-text handling would change
    // what is drawn.
    auto *link = new PkLink(QStringLiteral("a&b <i>x</i>"), QString(), &host);
    link->resize(link->sizeHint());
    QCOMPARE(link->font().pointSizeF(), 8.25);
    QVERIFY(link->font().bold());
    QCOMPARE(QFontInfo(link->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(link->palette().color(QPalette::Window), QColor(Qt::white));
    // on white ground, as the about window around it
    const QImage shot = render(link);
    // Both corner pixels are white, so the white ground fills the whole widget.
    QCOMPARE(QColor(shot.pixel(0, 0)), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)), QColor(Qt::white));
    // shown as written: no "&" taken as an access key, nothing as markup
    int rightmostInk = -1;
    // The scan keeps the last column that holds any non-white pixel.
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (QColor(shot.pixel(x, y)) != QColor(Qt::white))
                rightmostInk = x;
    const int advance = QFontMetrics(link->font()).horizontalAdvance(link->caption());
    // Hidden text would end the ink early; with a full advance of 90, ink must reach column 87 or
    // beyond.
    QVERIFY2(rightmostInk >= advance - 3, qPrintable(QString::number(rightmostInk)));

    // a focus rectangle appears around the caption when focused
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    auto *other = new QLineEdit(&host);
    other->move(0, 40);
    other->show();
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // Grabbed while another widget has focus, as the baseline for the focused grab.
    const QImage without = render(link);
    // by the keyboard: Windows shows focus rectangles only after keyboard use
    QTest::keyClick(other, Qt::Key_Tab);
    QTRY_VERIFY(link->hasFocus());
    const QImage with = render(link);
    QVERIFY(with != without);
    // the caption itself is untouched by it
    QCOMPARE(countColor(with, PkLink::kColorNormal), countColor(without, PkLink::kColorNormal));
}

void TestAboutWindow::linkStateColours()
{
    QWidget host;
    PkLink *link = showLink(host, QStringLiteral("support@quorvin.example"));
    QVERIFY2(link, "the window never became active");
    QWindow *window = host.windowHandle();
    // The point 5,5 lies outside the link, which starts at 20,20.
    const QPoint away(5, 5);
    const QPoint over = link->geometry().center();

    // which of normal, hover and active colour the caption shows
    auto colours = [&] {
        // Each state should show exactly one of the three colours; the three flags say which
        // colours are present.
        const QImage shot = render(link);
        return QList<bool>{countColor(shot, PkLink::kColorNormal) > 0, countColor(shot, PkLink::kColorHover) > 0,
                           countColor(shot, PkLink::kColorActive) > 0};
    };
    const QList<bool> normal{true, false, false}, hover{false, true, false}, active{false, false, true};
    using State = PkLink::State;

    QTest::mouseMove(window, away);
    QCOMPARE(link->state(), State::Normal);
    QCOMPARE(colours(), normal);

    QTest::mouseMove(window, over);
    QTRY_COMPARE(link->state(), State::Hover);
    QCOMPARE(colours(), hover);

    // Sent through the QWindow, so the press travels the same route as a real one and drives the
    // hover tracking.
    QTest::mousePress(window, Qt::LeftButton, {}, over);
    QCOMPARE(link->state(), State::Active);
    QCOMPARE(colours(), active);

    // dragged off while held: no longer active; back on: active again
    QTest::mouseMove(window, away);
    QTRY_COMPARE(link->state(), State::Normal);
    QCOMPARE(colours(), normal);
    QTest::mouseMove(window, over);
    QTRY_COMPARE(link->state(), State::Active);

    // The release happens over the link, so the state returns to Hover, not Normal.
    QTest::mouseRelease(window, Qt::LeftButton, {}, over);
    QTRY_COMPARE(link->state(), State::Hover);
    QTest::mouseMove(window, away);
    QTRY_COMPARE(link->state(), State::Normal);
    QCOMPARE(colours(), normal);
}

void TestAboutWindow::linkActivation_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("opens");

    QTest::newRow("left click") << "click" << 1;
    QTest::newRow("right click") << "right click" << 0;
    QTest::newRow("released outside") << "release outside" << 0;
    QTest::newRow("Enter") << "return" << 1;
    QTest::newRow("keypad Enter") << "enter" << 1;
    QTest::newRow("Space") << "space" << 1;
    // Autorepeat presses must not trigger again: one press and hold gives one click.
    QTest::newRow("Space held down: once") << "space repeat" << 1;
    QTest::newRow("Ctrl+Enter") << "ctrl return" << 0;
    QTest::newRow("letter key") << "x" << 0;
}

void TestAboutWindow::linkActivation()
{
    QFETCH(QString, action);
    QFETCH(int, opens);

    QWidget host;
    PkLink *link = showLink(host, QStringLiteral("www.example"));
    QVERIFY2(link, "the window never became active");
    link->setFocus();
    QSignalSpy clicked(link, &PkLink::clicked);

    // The centre of the link's own rect, in the link's coordinates, for the direct clicks.
    const QPoint inside = link->rect().center();
    if (action == "click") {
        QTest::mouseClick(link, Qt::LeftButton, {}, inside);
    } else if (action == "right click") {
        QTest::mouseClick(link, Qt::RightButton, {}, inside);
    } else if (action == "release outside") {
        QWindow *window = host.windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, link->geometry().center());
        QTest::mouseMove(window, QPoint(5, 5));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(5, 5));
    } else if (action == "return") {
        QTest::keyClick(link, Qt::Key_Return);
    } else if (action == "enter") {
        QTest::keyClick(link, Qt::Key_Enter, Qt::KeypadModifier);
    } else if (action == "space") {
        QTest::keyClick(link, Qt::Key_Space);
    } else if (action == "space repeat") {
        QTest::keyPress(link, Qt::Key_Space);
        for (int i = 0; i < 3; ++i) {
            // The last argument marks the event as autorepeat, as a held key produces.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QApplication::sendEvent(link, &repeat);
        }
        QTest::keyRelease(link, Qt::Key_Space);
    } else if (action == "ctrl return") {
        QTest::keyClick(link, Qt::Key_Return, Qt::ControlModifier);
    } else if (action == "x") {
        QTest::keyClick(link, Qt::Key_X);
    }
    // Counted on the clicked signal, which stands for following the link here.
    QCOMPARE(clicked.count(), opens);
    // nothing is left held down
    QVERIFY(link->state() != PkLink::State::Active);
}

void TestAboutWindow::linkAccessible()
{
    copyright1 about;
    auto *link = control<PkLink>(&about, QStringLiteral("pkLink2"));
    QCOMPARE(link->caption(), QStringLiteral("support@quorvin.example"));
    QCOMPARE(link->href(), QStringLiteral("mailto:support@quorvin.example"));
    auto *home = control<PkLink>(&about, QStringLiteral("pkLink1"));
    QCOMPARE(home->caption(), QString::fromLatin1(zykgen::maker::kHomePage));
    QCOMPARE(home->href(), QStringLiteral("https://www.quorvin.example/"));

    // Asked through Qt's accessibility layer, so role, texts and actions come from what the link
    // exposes.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(link);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Link);
    QCOMPARE(face->text(QAccessible::Name), link->caption());
    // The Value text carries the href, so assistive tools can read the target as well as the
    // caption.
    QCOMPARE(face->text(QAccessible::Value), link->href());
    QAccessibleActionInterface *actions = face->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // pressing it through the accessibility layer follows the link
    link->setHref(QString());  // nothing to hand over offscreen
    QSignalSpy clicked(link, &PkLink::clicked);
    // The press action must emit clicked exactly once, the same as a mouse click.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestAboutWindow)
#include "tst_about_window.moc"
