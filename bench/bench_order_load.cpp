// How long opening the order form takes for files of different size and
// shape; a file far over the read limit must cost about what one at the
// limit costs. Run: bench_order_load [repeats]. Prints times and ratios
// against the baseline (a file exactly at the limit, in 70-column lines).
#include "bestellung1.h"
#include "order_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>

namespace {

struct Case {
    const char *name;
    qint64 size;
    int lineLength;  // 0: one single line
};

bool writeForm(const QString &folder, const Case &c)
{
    QFile file(folder + QStringLiteral("/bestellung.txt"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    const int line = c.lineLength > 0 ? c.lineLength : 1 << 20;
    // Umlauts and no blanks: nowhere to wrap but anywhere.
    while (chunk.size() < (1 << 20)) {
        chunk += QByteArray(line - 2, '\xe4');
        if (c.lineLength > 0)
            chunk += "\r\n";
    }
    chunk.truncate(1 << 20);
    for (qint64 written = 0; written < c.size; written += chunk.size()) {
        if (file.write(chunk.left(qMin<qint64>(chunk.size(), c.size - written))) < 0)
            return false;
    }
    return true;
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    const qint64 limit = zykgen::kOrderFileLimit;
    const Case cases[] = {
        {"at the limit, 70-column lines (baseline)", limit, 70},
        {"the shipped form's size, 70-column lines", 2300, 70},
        {"1024 x the limit, 70-column lines", 1024 * limit, 70},
        {"at the limit, one single line", limit, 0},
        {"1024 x the limit, one single line", 1024 * limit, 0},
    };

    double baseline = 0;
    std::printf("%-44s %12s %12s %8s %12s\n", "file", "read ms", "window ms", "ratio", "peak RSS KiB");
    for (const Case &c : cases) {
        QTemporaryDir dir;
        if (!writeForm(dir.path(), c)) {
            std::fprintf(stderr, "cannot write %s\n", c.name);
            return 1;
        }
        double readMs = 1e18;
        double windowMs = 1e18;
        for (int r = 0; r < repeats; ++r) {
            QElapsedTimer timer;
            timer.start();
            const zykgen::OrderText text = zykgen::loadOrderText(dir.path());
            readMs = qMin(readMs, timer.nsecsElapsed() / 1e6);
            if (text.text.size() > limit + 200)
                return 2;

            timer.restart();
            {
                zykgen::bestellung1 form(dir.path());
                form.show();
                if (!QTest::qWaitForWindowExposed(&form))
                    return 3;
                form.grab();  // lay out and paint what shows
            }
            windowMs = qMin(windowMs, timer.nsecsElapsed() / 1e6);
        }
        if (baseline == 0)
            baseline = windowMs;
        std::printf("%-44s %12.1f %12.1f %8.2f %12ld\n", c.name, readMs, windowMs, windowMs / baseline, peakKiB());
    }
    return 0;
}
