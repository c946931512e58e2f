// What the three windows share: every control in its place, every caption
// fitting its control, and the two modal windows' one way out.
#include "bestellung1.h"
#include "button3d.h"
#include "copyright1.h"
#include "desktop_look.h"
#include "on_wayland.h"
#include "pklink.h"
#include "random_source.h"
#include "twips.h"
#include "window_driver.h"
#include "zyk.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using zykgen::Button3D;

// Each row of every test builds its window anew through show(), and cleanup() destroys it
// afterwards, so no row sees another row's clicks, focus or geometry.
class TestWindows : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first row, so every window in every test is built after
    // applyDesktopLook has been applied to the application; caption sizes are measured in the
    // fonts that result.
    void initTestCase();
    // Runs after each row: resetting m_window deletes the window that show() made for that row.
    void cleanup();

    void places_data();
    void places();
    void captionsFit_data();
    void captionsFit();

    void onlyOwnButtonCloses_data();
    void onlyOwnButtonCloses();

    void waylandByPlatform_data();
    void waylandByPlatform();

private:
    // The window shown, on its own; the main window unfolded so that the
    // panel is in view.
    QWidget *show(const QString &window);

    // Passed by reference to each zyk built here; as a member it lives longer than any of those
    // windows.
    zykgen::SystemRandomSource m_random;
    // Owns the window from the latest show(); assigning a new one deletes the previous window
    // first.
    std::unique_ptr<QWidget> m_window;
};

void TestWindows::initTestCase()
{
    zykgen::applyDesktopLook(*qApp);
}

void TestWindows::cleanup()
{
    m_window.reset();
}

QWidget *TestWindows::show(const QString &window)
{
    if (window == QLatin1String("zyk"))
        m_window = std::make_unique<zykgen::zyk>(m_random);
    else if (window == QLatin1String("copyright1"))
        m_window = std::make_unique<zykgen::copyright1>();
    else
        m_window = std::make_unique<zykgen::bestellung1>(QStringLiteral(ZYK_BUILD_DIR));
    m_window->show();
    // An unexposed window only produces a warning; the row goes on, and its own checks then fail
    // with the specific control.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("%s was not shown", qPrintable(window));
    // The main window's Button3D3 is clicked only after exposure, so the click reaches a shown
    // button; the Frame4 rows and the two caption turns of Button3D3 measure the window after this
    // click.
    if (window == QLatin1String("zyk"))
        QTest::mouseClick(control<Button3D>(m_window.get(), "Button3D3"), Qt::LeftButton);
    return m_window.get();
}

void TestWindows::places_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");

    QString window;
    // The lambda reads window by reference, so each row takes the window name assigned most
    // recently above it. A null container stands for the window itself, whose object name is the
    // window's name; the rectangle stays in twips until places() converts it.
    auto row = [&window](const char *name, const char *container, int l, int t, int w, int h) {
        QTest::addRow("%s/%s", qPrintable(window), name)
            << window << QString::fromLatin1(name) << (container ? QString::fromLatin1(container) : window)
            << QRect(l, t, w, h);
    };
    window = QStringLiteral("zyk");
    row("Label3D1", nullptr, 240, 120, 5295, 735);
    row("Frame1", nullptr, 134, 720, 5535, 1815);
    row("alphNum", "Frame1", 240, 480, 2055, 255);
    row("numbersO", "Frame1", 240, 840, 2055, 255);
    row("alphaO", "Frame1", 240, 1200, 2055, 255);
    row("Frame2", nullptr, 134, 2640, 5535, 735);
    row("Label1", "Frame2", 120, 360, 3375, 255);
    row("pwLen", "Frame2", 3960, 240, 855, 315);
    row("Frame3", nullptr, 134, 3480, 5535, 1095);
    row("genPW", "Frame3", 120, 360, 5295, 555);
    row("Button3D1", nullptr, 67, 4800, 1560, 840);
    row("Button3D2", nullptr, 2107, 4800, 1560, 840);
    row("Button3D3", nullptr, 4147, 4800, 1560, 840);
    row("Button3D7", nullptr, 67, 5760, 5640, 390);
    row("Label3D2", nullptr, 6360, 120, 3375, 735);
    row("Frame4", nullptr, 6000, 720, 3975, 4935);
    row("Label2", "Frame4", 120, 360, 3735, 495);
    row("Button3D4", "Frame4", 480, 1320, 3060, 390);
    row("Button3D5", "Frame4", 480, 1920, 3060, 390);
    row("Button3D6", "Frame4", 480, 2520, 3060, 390);

    window = QStringLiteral("copyright1");
    row("Label3D1", nullptr, 1560, 120, 4695, 615);
    row("Label1", nullptr, 4320, 720, 1575, 255);
    row("Label2", nullptr, 1680, 1080, 4095, 255);
    row("Frame1", nullptr, 1680, 1320, 4335, 855);
    row("Label3", "Frame1", 120, 120, 615, 255);
    row("Label4", "Frame1", 720, 360, 3495, 375);
    row("Label5", nullptr, 120, 2400, 2295, 255);
    row("Label6", nullptr, 1560, 3600, 3015, 255);
    row("Label7", nullptr, 1560, 3840, 3015, 255);
    row("Label8", nullptr, 1560, 4080, 3015, 255);
    row("Label9", nullptr, 1560, 4440, 3015, 255);
    row("Label10", nullptr, 1560, 4680, 3015, 255);
    row("Label11", nullptr, 120, 5160, 2655, 255);
    row("Label12", nullptr, 120, 5400, 2295, 255);
    row("Command1", nullptr, 4440, 5880, 1560, 390);
    // links widen to their address where it is longer than the room
    row("pkLink1", nullptr, 2760, 5160, 2010, 225);
    row("pkLink2", nullptr, 2760, 5400, 1785, 225);

    window = QStringLiteral("bestellung1");
    row("Text1", nullptr, 240, 120, 6855, 6975);
    row("Command1", nullptr, 7620, 240, 1860, 990);
    row("Command2", nullptr, 7620, 1440, 1860, 990);
}

void TestWindows::places()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, twips);

    // control() calls qFatal when no child has that name, which ends the whole run rather than
    // failing one row.
    QWidget *shown = show(window);
    auto *widget = control<QWidget>(shown, name);
    // The parent's object name must match, so a control placed in the wrong frame fails even when
    // its coordinates agree.
    QCOMPARE(widget->parentWidget()->objectName(), container);
    const QRect expected = zykgen::twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
    // A link keeps its position and height but may be wider than its room: its width is max(room,
    // sizeHint). If pkLink2's hint is wider than its 1785-twip room, the hint width is expected,
    // and the widened link must still end inside the window.
    if (auto *link = qobject_cast<zykgen::PkLink *>(widget)) {
        QCOMPARE(link->pos(), expected.topLeft());
        QCOMPARE(link->height(), expected.height());
        QCOMPARE(link->width(), qMax(expected.width(), link->sizeHint().width()));
        // right() is x + width - 1, so the strict comparison requires the link's last pixel column
        // to lie within the window's width.
        QVERIFY(link->geometry().right() < shown->width());
    } else {
        QCOMPARE(widget->geometry(), expected);
    }
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
}

void TestWindows::captionsFit_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");

    // Each name becomes one row titled "window/name", e.g. "zyk/Frame1".
    auto rows = [](const char *window, std::initializer_list<const char *> names) {
        for (const char *name : names)
            QTest::addRow("%s/%s", window, name) << QString::fromLatin1(window) << QString::fromLatin1(name);
    };
    rows("zyk", {"Frame1", "alphNum", "numbersO", "alphaO", "Frame2", "Label1", "Frame3", "Button3D1", "Button3D2",
                 "Button3D3", "Button3D7", "Label3D1", "Label3D2", "Frame4", "Label2", "Button3D4", "Button3D5",
                 "Button3D6"});
    rows("copyright1", {"Label3D1", "Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8",
                        "Label9", "Label10", "Label11", "Label12", "pkLink1", "pkLink2", "Command1"});
    rows("bestellung1", {"Command1", "Command2"});
}

void TestWindows::captionsFit()
{
    QFETCH(QString, window);
    QFETCH(QString, name);

    QWidget *shown = show(window);
    auto *widget = control<QWidget>(shown, name);
    // The fold button shows both of its captions in turn.
    const int turns = window == QLatin1String("zyk") && name == QLatin1String("Button3D3") ? 2 : 1;
    for (int turn = 0; turn < turns; ++turn) {
        if (turn)
            QTest::mouseClick(widget, Qt::LeftButton);
        // The fault is empty only when the caption is non-empty, fits the room in both width and
        // height, and does not overlap the button's picture.
        const CaptionFit fit = captionFit(widget);
        QVERIFY2(fit.fault().isEmpty(), qPrintable(fit.fault()));
        // and the window shows all of the room the text needs; the about
        // window's heading box reaches past its right edge, its text does not
        const QRect onWindow(widget->mapTo(shown, fit.needed.topLeft()), fit.needed.size());
        QVERIFY2(shown->rect().contains(onWindow) || (window == QLatin1String("copyright1") && name == "Label3D1"),
                 qPrintable(fit.caption));
    }
}

void TestWindows::onlyOwnButtonCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<bool>("closes");

    // Each modal window gets the same six attempts; only the three that use its own button are
    // expected to close it.
    for (const char *window : {"copyright1", "bestellung1"}) {
        auto row = [window](const char *attempt, bool closes) {
            QTest::addRow("%s: %s", window, attempt) << QString::fromLatin1(window) << QString::fromLatin1(attempt)
                                                   << closes;
        };
        row("Escape", false);
        row("close request from the window system", false);
        row("close() from code", false);
        row("click on its button", true);
        row("its access key", true);
        row("Space on its button", true);
    }
    // Added for the about window alone: Return pressed on whatever holds the focus when it opens
    // must leave it open.
    QTest::addRow("copyright1: Enter on the first picture") << "copyright1" << "Enter" << false;
}

void TestWindows::onlyOwnButtonCloses()
{
    QFETCH(QString, window);
    QFETCH(QString, attempt);
    QFETCH(bool, closes);

    // Opened from the main window as the user opens it.
    zykgen::zyk main(m_random);
    main.show();
    QVERIFY(waitActive(&main));
    const bool about = window == QLatin1String("copyright1");
    // Button3D4 opens the about window and Button3D5 the order form; leave and accessKey name the
    // button that should close each one.
    auto *opener = control<Button3D>(&main, about ? "Button3D4" : "Button3D5");
    const char *leave = about ? "Command1" : "Command2";
    const Qt::Key accessKey = about ? Qt::Key_O : Qt::Key_Z;

    bool closedByAttempt = false;
    QString typed;
    // The click blocks while the modal window is open. duringModal polls every 10 ms, runs the
    // lambda inside the window, and rejects the window afterwards if it is still visible, so a
    // failed check here cannot hang the test.
    const bool opened = duringModal<QDialog>([opener] { QTest::mouseClick(opener, Qt::LeftButton); }, [&](QDialog *dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(dialog->objectName(), window);
        auto *button = control<Button3D>(dialog, leave);
        // Focus may settle after activation, so the test waits until some widget holds it before
        // sending keys there.
        QTRY_VERIFY(QApplication::focusWidget());
        QWidget *focus = QApplication::focusWidget();
        // what the user typed in the order form must not be lost by a slip
        if (auto *text = qobject_cast<QPlainTextEdit *>(focus)) {
            QTest::keyClicks(text, QStringLiteral("Name: Erika"));
            typed = text->toPlainText();
        }
        if (attempt == QLatin1String("Escape"))
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (attempt == QLatin1String("close request from the window system"))
            dialog->windowHandle()->close();
        else if (attempt == QLatin1String("close() from code"))
            QVERIFY(!dialog->close());
        else if (attempt == QLatin1String("Enter"))
            QTest::keyClick(focus, Qt::Key_Return);
        else if (attempt == QLatin1String("click on its button"))
            QTest::mouseClick(button, Qt::LeftButton);
        else if (attempt == QLatin1String("its access key"))
            QTest::keyClick(focus, accessKey, Qt::AltModifier);
        else if (attempt == QLatin1String("Space on its button")) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        }
        // Two seconds are allowed when a close is expected, and 300 ms when it is not, which keeps
        // the refusing rows short.
        closedByAttempt = QTest::qWaitFor([&] { return !dialog->isVisible(); }, closes ? 2000 : 300);
        if (!closedByAttempt) {
            // A refused attempt must leave the form's text exactly as typed. Clicking the leave
            // button afterwards closes the window, so the opener's blocked click returns.
            if (auto *text = dialog->findChild<QPlainTextEdit *>())
                QCOMPARE(text->toPlainText(), typed);
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QVERIFY(opened);
    QCOMPARE(closedByAttempt, closes);
    // Once the window has closed, no modal window may remain active.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // closed means gone, not hidden
    for (QWidget *w : QApplication::allWidgets())
        QVERIFY2(w->objectName() != window, qPrintable(window));
}

void TestWindows::waylandByPlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("wayland");
    // Qt's Wayland plug-ins, under the names QT_QPA_PLATFORM may give them.
    QTest::newRow("wayland") << "wayland" << true;
    QTest::newRow("wayland-egl") << "wayland-egl" << true;
    QTest::newRow("wayland-brcm") << "wayland-brcm" << true;
    QTest::newRow("Wayland-EGL") << "Wayland-EGL" << true;
    QTest::newRow("xcb") << "xcb" << false;
    QTest::newRow("offscreen") << "offscreen" << false;
    QTest::newRow("windows") << "windows" << false;
    QTest::newRow("eglfs") << "eglfs" << false;
    // An empty platform name is not Wayland.
    QTest::newRow("none") << "" << false;
    // Together with "Wayland-EGL", this fixes the rule: letter case is ignored, but a name that
    // merely contains "wayland" after another prefix does not count.
    QTest::newRow("wayland as a suffix") << "xwayland" << false;
}

// The Wayland-only ways (close button, owners) follow the protocol, not one
// plug-in's name.
void TestWindows::waylandByPlatform()
{
    QFETCH(QString, platform);
    QFETCH(bool, wayland);
    QCOMPARE(zykgen::isWaylandPlatform(platform), wayland);
}

// QTEST_MAIN creates a QApplication, which the widget windows in these tests require.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
