// The copied password as another program sees it: on a real X server, read
// back by xclip from outside this process.
#include "button3d.h"
#include "desktop_look.h"
#include "random_source.h"
#include "zyk.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace {

// Runs xclip while this process keeps serving the selection it owns.
QByteArray readClipboard(const QStringList &extraArguments)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), QStringList{"-o", "-selection", "clipboard"} + extraArguments);
    if (!xclip.waitForStarted(5000))
        return "<xclip did not start>";
    QDeadlineTimer deadline(10000);
    while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        return "<xclip hung>";
    }
    return xclip.readAllStandardOutput();
}

} // namespace

class TestClipboardX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        zykgen::applyDesktopLook(*qApp);
    }

    void copiedPasswordReachesOtherPrograms()
    {
        zykgen::SystemRandomSource random;
        zykgen::zyk window(random);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *generate = window.findChild<zykgen::Button3D *>(QStringLiteral("Button3D1"));
        auto *copy = window.findChild<zykgen::Button3D *>(QStringLiteral("Button3D2"));
        auto *password = window.findChild<QLineEdit *>(QStringLiteral("genPW"));
        QTest::mouseClick(generate, Qt::LeftButton);
        QCOMPARE(password->text().size(), 6);
        QTest::mouseClick(copy, Qt::LeftButton);

        QCOMPARE(readClipboard({}), password->text().toLatin1() + "\r\n");
        const QByteArray targets = readClipboard({"-t", "TARGETS"});
        QVERIFY2(targets.contains("x-kde-passwordManagerHint"), targets.constData());
        QCOMPARE(readClipboard({"-t", "x-kde-passwordManagerHint"}), QByteArray("secret"));
    }
};

QTEST_MAIN(TestClipboardX11)
#include "tst_clipboard_x11.moc"
