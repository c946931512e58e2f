// The built program, started as users start it, with core dumps allowed by
// the shell (ulimit -c unlimited): it must switch them off for itself and
// keep other processes of the same user out of its memory.
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

class TestProcessMemory : public QObject {
    Q_OBJECT

private slots:
    void protectedAtStart()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("Linux only");
#endif
        // A process that is not dumpable has its /proc files owned by root.
        // Run as root, the program is started as another user to tell the two apart.
        const bool root = ::geteuid() == 0;
        const uid_t runAs = root ? 65534 : ::geteuid();
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QFile::setPermissions(home.path(), QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                               | QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ExeOwner);
        // The other user may not reach the build folder (a clone in a private
        // home folder): it gets a copy of the program where it can.
        const QString copy = home.filePath(QStringLiteral("zykgen"));
        QVERIFY(QFile::copy(QStringLiteral(ZYKGEN_PROGRAM), copy));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        program.setProcessEnvironment(environment);
        program.setChildProcessModifier([root] {
            const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_CORE, &unlimited);
            if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(99);
        });
        program.start(copy, {});
        QVERIFY(program.waitForStarted(10000));
        const QString proc = QStringLiteral("/proc/%1/").arg(program.processId());

        const auto coreLimit = [&] {
            QFile limits(proc + QStringLiteral("limits"));
            if (!limits.open(QIODevice::ReadOnly))
                return QByteArray("<unreadable>");
            for (const QByteArray &line : limits.readAll().split('\n')) {
                if (line.startsWith("Max core file size"))
                    return line.simplified();
            }
            return QByteArray("<none>");
        };
        const auto memoryOwner = [&] { return QFileInfo(proc + QStringLiteral("mem")).ownerId(); };
        // Whatever the program does, it does at once; give it a moment to get there.
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && program.state() == QProcess::Running
               && (coreLimit() != "Max core file size 0 0 bytes" || memoryOwner() != 0))
            QTest::qWait(50);
        const QByteArray limit = coreLimit();
        const uint owner = memoryOwner();
        const bool running = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished(5000);

        QVERIFY2(running, program.readAllStandardError().constData());
        QCOMPARE(limit, QByteArray("Max core file size 0 0 bytes"));
        QVERIFY2(owner == 0 && runAs != 0, qPrintable(QStringLiteral("dumpable: /proc/pid/mem owned by %1").arg(owner)));
    }
};

QTEST_GUILESS_MAIN(TestProcessMemory)
#include "tst_process_memory.moc"
