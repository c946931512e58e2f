// Where the windows appear: the whole frame, title bar included, in the
// middle of the screen. Only a real window manager puts a frame around a
// window, and it does so after the program has asked for a place, so this
// runs on a private X server with openbox managing it. The main window is
// looked at in the program itself, started as a user starts it; the other
// windows are opened from a main window in this process.
#include "bestellung1.h"
#include "button3d.h"
#include "copyright1.h"
#include "desktop_look.h"
#include "prompt_answerer.h"
#include "random_source.h"
#include "window_driver.h"
#include "zyk.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The frame of another program's window as the X server has it: the client
// area's place and size plus the extents the window manager put around it.
QRect frameOf(const QString &windowId)
{
    const QString extents = run(QStringLiteral("xprop"), {"-id", windowId, "_NET_FRAME_EXTENTS"});
    const QRegularExpressionMatch margins =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    const QString info = run(QStringLiteral("xwininfo"), {"-id", windowId});
    auto value = [&info](const char *label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    if (!margins.hasMatch())
        return QRect();
    const QRect client(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                       value("Height"));
    return client.marginsAdded(QMargins(margins.captured(1).toInt(), margins.captured(3).toInt(),
                                        margins.captured(2).toInt(), margins.captured(4).toInt()));
}

// Empty when the window's frame, as the X server has it, is centred on the
// available area; the window manager frames a window a moment after it
// appears, so this waits a little for it.
QString offCentre(const QString &windowId)
{
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QRect frame;
    const bool centred = QTest::qWaitFor(
        [&] {
            frame = frameOf(windowId);
            return frame.isValid() && (frame.center() - screenCentre).manhattanLength() <= 1;
        },
        5000);
    if (centred)
        return QString();
    return QStringLiteral("frame %1,%2 %3x%4 off centre by %5, %6")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.center().x() - screenCentre.x())
        .arg(frame.center().y() - screenCentre.y());
}

} // namespace

class TestPlacementX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void programStartsCentred();
    void frameCentred_data();
    void frameCentred();
};

void TestPlacementX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    zykgen::applyDesktopLook(*qApp);

    // Run under a window manager (private_display.sh --window-manager), which frames
    // every window it maps.
    QWidget probe;
    probe.resize(100, 50);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    QTRY_VERIFY_WITH_TIMEOUT(!probe.windowHandle()->frameMargins().isNull(), 10000);
}

void TestPlacementX11::programStartsCentred()
{
    QProcess program;
    program.start(QStringLiteral(ZYK_BUILD_DIR "/zykgen"), QStringList());
    QVERIFY(program.waitForStarted(5000));
    const QString id = run(QStringLiteral("xdotool"), {"search", "--sync", "--name", "ZYK  Veltrano"}).section(
        QLatin1Char('\n'), 0, 0);
    QVERIFY2(!id.isEmpty(), "no main window");
    const QString seen = offCentre(id);
    program.kill();
    program.waitForFinished(5000);
    QCOMPARE(seen, QString());
}

void TestPlacementX11::frameCentred_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("about window") << "copyright1";
    QTest::newRow("order form") << "bestellung1";
    QTest::newRow("length prompt") << "prompt";
}

void TestPlacementX11::frameCentred()
{
    QFETCH(QString, window);

    zykgen::SystemRandomSource random;
    zykgen::zyk main(random);
    main.show();
    QVERIFY(waitActive(&main));

    QString seen = QStringLiteral("never opened");
    auto check = [&seen](QWidget *opened) { seen = offCentre(QString::number(opened->winId())); };
    if (window == QLatin1String("prompt")) {
        // A length under six brings up the prompt.
        QLineEdit *length = control<QComboBox>(&main, "pwLen")->lineEdit();
        QTest::mouseClick(length, Qt::LeftButton);
        QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(length, QStringLiteral("3"));
        PromptAnswerer answerer({QStringLiteral("8")});
        answerer.onOpen([&] { check(qobject_cast<QInputDialog *>(QApplication::activeModalWidget())); });
        QTest::mouseClick(control<zykgen::Button3D>(&main, "Button3D1"), Qt::LeftButton);
        QCOMPARE(answerer.seen().size(), 1);
    } else if (window == QLatin1String("copyright1")) {
        QVERIFY(duringAboutWindow(main, [&](zykgen::copyright1 *about) { check(about); }));
    } else {
        auto *opener = control<zykgen::Button3D>(&main, "Button3D5");
        QVERIFY(duringModal<zykgen::bestellung1>([opener] { QTest::mouseClick(opener, Qt::LeftButton); },
                                                 [&](zykgen::bestellung1 *form) { check(form); }));
    }
    QCOMPARE(seen, QString());
}

QTEST_MAIN(TestPlacementX11)
#include "tst_placement_x11.moc"
