// The home-page button and the about window's links through the real opener
// path: our opener asks Qt's desktop services, which on X11 start the
// desktop's opener (xdg-open, found on PATH) as a detached process. The
// offscreen platform has no desktop services at all, so this runs on a
// private X server with the xcb platform.
//
// A recording stand-in named xdg-open goes first on PATH (and into BROWSER).
// It notes its arguments, waits three seconds and notes that it is done; the
// test notes in the same record when the click has returned. The click must
// return before the stand-in is done.
#include "button3d.h"
#include "copyright1.h"
#include "desktop_look.h"
#include "pklink.h"
#include "random_source.h"
#include "window_driver.h"
#include "zyk.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// One run of the stand-in as its record shows it.
struct Run {
    QString pid;
    QStringList arguments;
    int startedLine = -1;
    int finishedLine = -1;
};

class StandIn {
public:
    bool create()
    {
        if (!m_dir.isValid())
            return false;
        m_record = m_dir.filePath(QStringLiteral("record.txt"));
        QFile script(program());
        if (!script.open(QIODevice::WriteOnly))
            return false;
        // Each argument on a line of its own shows how many there were and
        // that none was split or rewritten.
        script.write("#!/bin/sh\n"
                     "record='" + QFile::encodeName(m_record) + "'\n"
                     "{\n"
                     "    echo \"started $$ $#\"\n"
                     "    for argument in \"$@\"; do echo \"argument $$ $argument\"; done\n"
                     "} >> \"$record\"\n"
                     "sleep 3\n"
                     "echo \"finished $$\" >> \"$record\"\n");
        script.close();
        return script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }

    QString folder() const { return m_dir.path(); }
    QString program() const { return m_dir.filePath(QStringLiteral("xdg-open")); }

    void clear() { QFile(m_record).remove(); }

    // Our own mark, in the same record, at the moment a click has returned.
    void markReturned()
    {
        QFile record(m_record);
        if (record.open(QIODevice::Append))
            record.write("returned\n");
    }

    QStringList lines() const
    {
        QFile record(m_record);
        if (!record.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool anyFinished() const
    {
        return !lines().filter(QRegularExpression(QStringLiteral("^finished "))).isEmpty();
    }

    bool allFinished() const
    {
        const QList<Run> all = runs();
        return std::all_of(all.begin(), all.end(), [](const Run &run) { return run.finishedLine >= 0; });
    }

    QList<Run> runs() const
    {
        QList<Run> found;
        const QStringList all = lines();
        for (int i = 0; i < all.size(); ++i) {
            const QStringList words = all[i].split(QLatin1Char(' '));
            if (words.value(0) == QLatin1String("started")) {
                Run run;
                run.pid = words.value(1);
                run.startedLine = i;
                found << run;
            }
            for (Run &run : found) {
                if (words.value(1) != run.pid)
                    continue;
                if (words.value(0) == QLatin1String("argument"))
                    run.arguments << all[i].section(QLatin1Char(' '), 2);
                else if (words.value(0) == QLatin1String("finished"))
                    run.finishedLine = i;
            }
        }
        return found;
    }

    int returnedLine() const { return lines().indexOf(QStringLiteral("returned")); }

private:
    QTemporaryDir m_dir;
    QString m_record;
};

// Top-level windows on screen other than the ones we know of: a message box
// would show up here.
QList<QWidget *> otherWindows(const QList<QWidget *> &known)
{
    QList<QWidget *> others;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !known.contains(w))
            others << w;
    }
    return others;
}

} // namespace

class TestOpenerX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First: Qt keeps the first opener it finds for the rest of the run.
    void noOpenerAtAll();
    void homePageButton();
    void aboutLinks_data();
    void aboutLinks();

private:
    // Checks one hand-over: one run of the stand-in with exactly `address`,
    // and our "returned" mark before the stand-in's "finished".
    void checkHandedOver(const QString &address);

    StandIn m_standIn;
    QByteArray m_path;
    std::unique_ptr<zykgen::SystemRandomSource> m_random;
    std::unique_ptr<zykgen::zyk> m_window;
};

void TestOpenerX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    zykgen::applyDesktopLook(*qApp);
    QVERIFY(m_standIn.create());
    m_path = qgetenv("PATH");
    // Sandboxed runs would go through the desktop portal instead.
    qunsetenv("SNAP");
    qunsetenv("DEFAULT_BROWSER");
}

void TestOpenerX11::init()
{
    qputenv("PATH", QFile::encodeName(m_standIn.folder()) + ':' + m_path);
    qputenv("BROWSER", QFile::encodeName(m_standIn.program()));
    m_standIn.clear();
    m_random = std::make_unique<zykgen::SystemRandomSource>();
    m_window = std::make_unique<zykgen::zyk>(*m_random);
    m_window->show();
    QVERIFY(waitActive(m_window.get()));
}

void TestOpenerX11::cleanup()
{
    // no stand-in left running behind us
    QTRY_VERIFY_WITH_TIMEOUT(m_standIn.allFinished(), 15000);
    m_window.reset();
}

void TestOpenerX11::checkHandedOver(const QString &address)
{
    QTRY_VERIFY_WITH_TIMEOUT(m_standIn.anyFinished(), 15000);
    const QList<Run> runs = m_standIn.runs();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].arguments, QStringList{address});
    const int returned = m_standIn.returnedLine();
    QVERIFY(returned >= 0);
    // The click was back while the opener was still busy.
    QVERIFY2(returned < runs[0].finishedLine, qPrintable(m_standIn.lines().join(QLatin1String(" | "))));
}

void TestOpenerX11::noOpenerAtAll()
{
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    qputenv("PATH", QFile::encodeName(empty.path()));
    qunsetenv("BROWSER");

    // Qt's own note on the console is all there is; the program shows nothing.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to detect a web browser.*quorvin")));
    QTest::mouseClick(control<zykgen::Button3D>(m_window.get(), QStringLiteral("Button3D6")), Qt::LeftButton);
    QTest::qWait(200);
    QVERIFY(otherWindows({m_window.get()}).isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    const bool opened = duringAboutWindow(*m_window, [&](zykgen::copyright1 *about) {
        QVERIFY(waitActive(about));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to detect a web browser")));
        clickThroughWindow(control<zykgen::PkLink>(about, QStringLiteral("pkLink1")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to detect a launcher.*mailto:")));
        clickThroughWindow(control<zykgen::PkLink>(about, QStringLiteral("pkLink2")));
        QTest::qWait(200);
        QVERIFY(otherWindows({m_window.get(), about}).isEmpty());
        QCOMPARE(QApplication::activeModalWidget(), about);
        // and it carries on: "&Okay" still closes it
        clickThroughWindow(control<zykgen::Button3D>(about, QStringLiteral("Command1")));
        QTRY_VERIFY(!about->isVisible());
    });
    QVERIFY(opened);
    // the main window takes input as before
    QTest::mouseClick(control<zykgen::Button3D>(m_window.get(), QStringLiteral("Button3D3")), Qt::LeftButton);
    QCOMPARE(m_window->outerWidthTwips(), zykgen::zyk::kUnfoldedWidth);
    QVERIFY(m_standIn.lines().isEmpty());
}

void TestOpenerX11::homePageButton()
{
    QTest::mouseClick(control<zykgen::Button3D>(m_window.get(), QStringLiteral("Button3D6")), Qt::LeftButton);
    m_standIn.markReturned();
    checkHandedOver(QStringLiteral("https://www.quorvin.example/"));
    QVERIFY(otherWindows({m_window.get()}).isEmpty());
}

void TestOpenerX11::aboutLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("address");

    const QString home = QStringLiteral("https://www.quorvin.example/");
    const QString mail = QStringLiteral("mailto:support@quorvin.example");
    QTest::newRow("home page, clicked") << "pkLink1" << "click" << home;
    QTest::newRow("support, clicked") << "pkLink2" << "click" << mail;
    QTest::newRow("home page, Enter") << "pkLink1" << "enter" << home;
    QTest::newRow("support, Space") << "pkLink2" << "space" << mail;
}

void TestOpenerX11::aboutLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, how);
    QFETCH(QString, address);

    const bool opened = duringAboutWindow(*m_window, [&](zykgen::copyright1 *about) {
        QVERIFY(waitActive(about));
        auto *target = control<zykgen::PkLink>(about, link);
        if (how == QLatin1String("click")) {
            clickThroughWindow(target);
        } else {
            // reach it with Tab from the start, as a keyboard user would
            QTRY_VERIFY(QApplication::focusWidget());
            for (int i = 0; i < 5 && QApplication::focusWidget() != target; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), target);
            QTest::keyClick(target, how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Space);
        }
        m_standIn.markReturned();
        // the window stays usable while the opener works
        QVERIFY(about->isVisible());
        QVERIFY(otherWindows({m_window.get(), about}).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(m_standIn.anyFinished(), 15000);
        clickThroughWindow(control<zykgen::Button3D>(about, QStringLiteral("Command1")));
        QTRY_VERIFY(!about->isVisible());
    });
    QVERIFY(opened);
    checkHandedOver(address);
}

QTEST_MAIN(TestOpenerX11)
#include "tst_opener_x11.moc"
