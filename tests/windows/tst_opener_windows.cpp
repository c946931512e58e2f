// The shell opener on Windows: ShellExecuteW hands the target to the program
// registered for it, asks for a maximized window, and does not wait.
#include "module1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using zykgen::Module1::openDocument;

class TestOpenerWindows : public QObject {
    Q_OBJECT

private slots:
    void startsMaximizedWithoutWaiting();
    void missingTargetIsRefused();
};

// wine_probe.exe, started with no arguments as the shell starts a document,
// waits a moment and then writes how it was asked to show its window.
void TestOpenerWindows::startsMaximizedWithoutWaiting()
{
    QTemporaryDir dir;
    const QString report = QDir::toNativeSeparators(dir.filePath(QStringLiteral("shown.txt")));
    qputenv("ZYK_PROBE_SHOW_FILE", report.toLocal8Bit());
    const QString probe =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/wine_probe.exe"));
    QVERIFY(QFile::exists(probe));

    QVERIFY(openDocument(probe));
    QVERIFY2(!QFile::exists(report), "returned only after the started program had finished");

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 20000);
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed(), QByteArray("flags showwindow show 3"));  // SW_SHOWMAXIMIZED
}

void TestOpenerWindows::missingTargetIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(!openDocument(QDir::toNativeSeparators(dir.filePath(QStringLiteral("fehlt.txt")))));
}

QTEST_GUILESS_MAIN(TestOpenerWindows)
#include "tst_opener_windows.moc"
