// Qt's own word pieces of a text, asked for at the text's end:
// QAccessibleTextInterface::textAtOffset steps past the end and never
// returns on some Qt versions. The line edits cut their pieces themselves
// on exactly those (ZYK_QT_TEXT_END_LOOPS); this says whether the Qt at hand
// agrees. A crash is a crash, not an answer.
#include "qt_faults.h"

#include <QAccessibleTextInterface>
#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
namespace {

// Only the text: every piece Qt's default implementation builds on.
class PlainText : public QAccessibleTextInterface {
public:
    explicit PlainText(const QString &text)
        : m_text(text)
    {
    }
    QString text(int start, int end) const override { return m_text.mid(start, end - start); }
    int characterCount() const override { return int(m_text.size()); }
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override
    {
        *start = *end = 0;
        return {};
    }

private:
    QString m_text;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::mutex mutex;
    std::condition_variable changed;
    bool asking = false;
    bool answered = false;
    int start = 0;
    int end = 0;
    // Detached: where Qt loops, nothing ends it but the process's end.
    std::thread([&] {
        const PlainText password(QStringLiteral("sB52R0"));
        {
            std::lock_guard lock(mutex);
            asking = true;
        }
        changed.notify_all();
        int s = 0;
        int e = 0;
        password.textAtOffset(password.characterCount(), QAccessible::WordBoundary, &s, &e);
        std::lock_guard lock(mutex);
        start = s;
        end = e;
        answered = true;
        changed.notify_all();
    }).detach();

    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return asking; });
    // Six characters take microseconds; a second without an answer is the loop.
    const bool returns = changed.wait_for(lock, std::chrono::seconds(1), [&] { return answered; });
    if (returns)
        std::printf("Qt %s returned from the text's end (%d-%d)\n", qVersion(), start, end);
    else
        std::printf("Qt %s did not return from the text's end within a second\n", qVersion());
    const bool workaroundOn = ZYK_QT_TEXT_END_LOOPS;
    if (returns == workaroundOn) {
        std::printf(workaroundOn ? "FAIL: Qt no longer loops there: tie the own text pieces to the Qt versions before this one\n"
                                 : "FAIL: Qt loops there, but the own text pieces are not compiled for this Qt\n");
        std::fflush(stdout);
        std::_Exit(1);
    }
    std::printf(workaroundOn ? "the own text pieces are on, as this Qt needs\n"
                             : "Qt's own text pieces serve, as they can on this Qt\n");
    std::fflush(stdout);
    // The looping thread cannot be joined.
    std::_Exit(0);
}
