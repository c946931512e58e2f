// Qt's own word and sentence pieces of a text, asked for at the text's end:
// QAccessibleTextInterface::textAtOffset steps past the end and never
// returns (Qt 6.4 and 6.8.2). The password box's text interface cuts its
// pieces itself for that reason; once this returns, that is no longer needed
// from the Qt version at hand on.
#include <QAccessibleTextInterface>
#include <QCoreApplication>

#include <cstdio>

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
    const PlainText password(QStringLiteral("sB52R0"));
    int start = 0;
    int end = 0;
    password.textAtOffset(password.characterCount(), QAccessible::WordBoundary, &start, &end);
    std::printf("Qt %s returned from the text's end (%d-%d)\n", qVersion(), start, end);
    return 0;
}
