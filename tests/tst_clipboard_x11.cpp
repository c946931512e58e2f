// The copied password as another program sees it: on a real X server, read
// back by xclip from outside this process.
#include "button3d.h"
#include "desktop_look.h"
#include "window_driver.h"
#include "random_source.h"
#include "zyk.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>

Q_DECLARE_METATYPE(std::function<void(QLineEdit *)>)

namespace {

// Runs xclip while this process keeps serving the selection it owns.
QByteArray readClipboard(const QStringList &extraArguments, const QString &selection = QStringLiteral("clipboard"))
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), QStringList{"-o", "-selection", selection} + extraArguments);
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

// Opens the box's own menu as the user does, by a right click into the box
// or the menu key, and clicks the entry of it that
// Qt captions entry (untranslated).
std::function<void(QLineEdit *)> fromMenu(const QString &entry, bool byKey)
{
    return [entry, byKey](QLineEdit *box) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QWindow *window = box->window()->windowHandle();
        // The menu key opens the menu in Qt's X11 plug-in, not in Qt's key
        // handling: pressed on the X server.
        if (byKey)
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"key", "Menu"}), 0);
        else
            QTest::mouseClick(window, Qt::RightButton, {}, box->mapTo(box->window(), box->rect().center()));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The entry as Qt names it in the box's menu, in the language loaded.
        const QString caption = QCoreApplication::translate("QLineEdit", qPrintable(entry));
        QAction *wanted = nullptr;
        for (QAction *action : menu->actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
                wanted = action;
        QVERIFY2(wanted, qPrintable(caption));
        // Clicked through the X server, the pointer moved there first: Qt
        // 6.8's menu takes no press or release that no movement preceded.
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(wanted).center());
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2",
                                    "click", "1"}),
                 0);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    };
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
        QSignalSpy sets(QGuiApplication::clipboard(), &QClipboard::changed);
        QTest::mouseClick(copy, Qt::LeftButton);
        // Set once: no clearing first, which would be a selection of its own.
        QCOMPARE(sets.size(), 1);

        QCOMPARE(readClipboard({}), password->text().toLatin1() + "\r\n");
        const QByteArray targets = readClipboard({"-t", "TARGETS"});
        QVERIFY2(targets.contains("x-kde-passwordManagerHint"), targets.constData());
        QCOMPARE(readClipboard({"-t", "x-kde-passwordManagerHint"}), QByteArray("secret"));
    }

    // Every way the password leaves its box carries the secret mark: the
    // box's own copy and cut keys, and selecting it for the X11 selection.
    void takenFromTheBoxIsSecret_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<std::function<void(QLineEdit *)>>("take");
        QTest::addColumn<bool>("removed");
        const auto selectAll = [](QLineEdit *box) { QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); };
        const auto selectAllThen = [=](Qt::Key key, Qt::KeyboardModifier modifier) {
            return std::function<void(QLineEdit *)>([=](QLineEdit *box) {
                selectAll(box);
                QTest::keyClick(box, key, modifier);
            });
        };
        QTest::newRow("Ctrl+C") << "clipboard" << selectAllThen(Qt::Key_C, Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Insert") << "clipboard" << selectAllThen(Qt::Key_Insert, Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+X") << "clipboard" << selectAllThen(Qt::Key_X, Qt::ControlModifier) << true;
        QTest::newRow("Shift+Delete") << "clipboard" << selectAllThen(Qt::Key_Delete, Qt::ShiftModifier) << true;
        QTest::newRow("menu copy") << "clipboard" << fromMenu(QStringLiteral("&Copy"), false) << false;
        QTest::newRow("menu cut") << "clipboard" << fromMenu(QStringLiteral("Cu&t"), false) << true;
        QTest::newRow("menu key, copy") << "clipboard" << fromMenu(QStringLiteral("&Copy"), true) << false;
        QTest::newRow("menu key, cut") << "clipboard" << fromMenu(QStringLiteral("Cu&t"), true) << true;
        QTest::newRow("Ctrl+A selects") << "primary" << std::function<void(QLineEdit *)>(selectAll) << false;
        QTest::newRow("double-click selects")
            << "primary" << std::function<void(QLineEdit *)>([](QLineEdit *box) {
                   const QPoint middle = box->rect().center();
                   QTest::mouseClick(box, Qt::LeftButton, {}, middle);
                   QTest::mouseDClick(box, Qt::LeftButton, {}, middle);
                   QTest::mouseRelease(box, Qt::LeftButton, {}, middle);
               })
            << false;
        QTest::newRow("Shift+End selects") << "primary" << std::function<void(QLineEdit *)>([](QLineEdit *box) {
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        }) << false;
        QTest::newRow("Ctrl+Shift+Left selects the word")
            << "primary" << std::function<void(QLineEdit *)>([](QLineEdit *box) {
                   QTest::keyClick(box, Qt::Key_End);
                   QTest::keyClick(box, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
               })
            << false;
        QTest::newRow("drag selects") << "primary" << std::function<void(QLineEdit *)>([](QLineEdit *box) {
            const int y = box->height() / 2;
            QTest::mousePress(box, Qt::LeftButton, {}, QPoint(2, y));
            QTest::mouseMove(box, QPoint(box->width() / 2, y));
            QTest::mouseMove(box, QPoint(box->width() - 2, y));
            QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->width() - 2, y));
        }) << false;
        // The X11 key scheme's delete keys put what they delete on the clipboard.
        const auto deleting = [](QKeySequence::StandardKey binding, Qt::Key from) {
            const QKeySequence keys = QKeySequence::keyBindings(binding).value(0);
            return std::function<void(QLineEdit *)>([=](QLineEdit *box) {
                QTest::keyClick(box, from);
                QTest::keySequence(box, keys);
            });
        };
        if (!QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).isEmpty())
            QTest::newRow("delete to the end of the line")
                << "clipboard" << deleting(QKeySequence::DeleteEndOfLine, Qt::Key_Home) << true;
        if (!QKeySequence::keyBindings(QKeySequence::DeleteCompleteLine).isEmpty())
            QTest::newRow("delete the whole line")
                << "clipboard" << deleting(QKeySequence::DeleteCompleteLine, Qt::Key_End) << true;
    }

    void takenFromTheBoxIsSecret()
    {
        QFETCH(QString, selection);
        QFETCH(std::function<void(QLineEdit *)>, take);
        QFETCH(bool, removed);
        zykgen::SystemRandomSource random;
        zykgen::zyk window(random);
        window.show();
        QVERIFY(waitActive(&window));
        auto *password = control<QLineEdit>(&window, QStringLiteral("genPW"));
        QTest::mouseClick(control<zykgen::Button3D>(&window, QStringLiteral("Button3D1")), Qt::LeftButton);
        const QString made = password->text();
        QCOMPARE(made.size(), 6);
        // Something else on the selection first, so that a stale mark cannot pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"), QClipboard::Clipboard);
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"), QClipboard::Selection);
        password->setFocus();
        QTRY_VERIFY(password->hasFocus());

        QSignalSpy sets(QGuiApplication::clipboard(), &QClipboard::changed);
        take(password);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(password->text().isEmpty(), removed);
        // Marked when first set: on Wayland a second setting for the same
        // key press is refused, so putting plain text first and replacing it
        // leaves the plain text, or (GNOME's primary selection) nothing.
        const QClipboard::Mode mode =
            selection == QLatin1String("clipboard") ? QClipboard::Clipboard : QClipboard::Selection;
        const auto modeSets = std::count_if(sets.cbegin(), sets.cend(), [mode](const QList<QVariant> &set) {
            return set.at(0).value<QClipboard::Mode>() == mode;
        });
        QCOMPARE(modeSets, 1);
        QCOMPARE(readClipboard({}, selection), made.toLatin1());
        const QByteArray targets = readClipboard({"-t", "TARGETS"}, selection);
        QVERIFY2(targets.contains("x-kde-passwordManagerHint"), targets.constData());
        QCOMPARE(readClipboard({"-t", "x-kde-passwordManagerHint"}, selection), QByteArray("secret"));
    }

    // Text that is not the password keeps its plain form.
    void otherTextUnmarked()
    {
        zykgen::SystemRandomSource random;
        zykgen::zyk window(random);
        window.show();
        QVERIFY(waitActive(&window));
        auto *length = control<QComboBox>(&window, QStringLiteral("pwLen"));
        length->setFocus();
        QTRY_VERIFY(length->hasFocus());
        QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(length, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(readClipboard({}), QByteArray("6"));
        QVERIFY(!readClipboard({"-t", "TARGETS"}).contains("x-kde-passwordManagerHint"));
    }
};

QTEST_MAIN(TestClipboardX11)
#include "tst_clipboard_x11.moc"
