#include "secret_clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace zykgen {

namespace {

constexpr QLatin1String kSecretHint("x-kde-passwordManagerHint");

void copySelected(QLineEdit *box)
{
    if (box->hasSelectedText())
        copySecretToClipboard(box->selectedText());
}

void cutSelected(QLineEdit *box)
{
    if (box->isReadOnly() || !box->hasSelectedText())
        return;
    copySelected(box);
    box->del();
}

// What the entry is named or captioned in a line edit's menu, in any Qt
// version and the language loaded: enough to know it copies, not to lead it
// elsewhere.
bool looksLike(const QAction *action, const char *name, const char *caption)
{
    return action->objectName() == QLatin1String(name)
           || action->text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", caption);
}

enum class Entry { Other, Copy, Cut };

// Which of the box's own entries the action is, its link to the box cut.
Entry takeOver(QAction *action, QLineEdit *box)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt names the entries; every link of theirs to the box goes.
    const QString name = action->objectName();
    if (name == QLatin1String("edit-copy") || name == QLatin1String("edit-cut")) {
        if (!QObject::disconnect(action, &QAction::triggered, box, nullptr))
            return Entry::Other;
        return name == QLatin1String("edit-copy") ? Entry::Copy : Entry::Cut;
    }
#endif
    // Unnamed, they are known by the slot they are connected to: their texts
    // differ between Qt versions and languages. Qt connects them by name.
    if (QObject::disconnect(action, &QAction::triggered, box, &QLineEdit::copy)
        || QObject::disconnect(action, SIGNAL(triggered()), box, SLOT(copy())))
        return Entry::Copy;
    if (QObject::disconnect(action, &QAction::triggered, box, &QLineEdit::cut)
        || QObject::disconnect(action, SIGNAL(triggered()), box, SLOT(cut())))
        return Entry::Cut;
    return Entry::Other;
}

// Copy and cut out of the box put the marked text on the clipboard
// themselves instead of letting the box put plain text there first: on
// Wayland a second selection made for the same key press is refused by
// the compositor, and the first, unmarked one would stay.
class SecretBox : public QObject {
public:
    explicit SecretBox(QLineEdit *box)
        : QObject(box)
        , m_box(box)
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Keep the keys for the box, whatever shortcuts the window has.
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
                event->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Copy)) {
                copySelected(m_box);
                return true;
            }
            if (key->matches(QKeySequence::Cut)) {
                cutSelected(m_box);
                return true;
            }
            // Keys that delete to the clipboard, in the X11 key scheme.
            if (key->matches(QKeySequence::DeleteEndOfLine) || key->matches(QKeySequence::DeleteCompleteLine)) {
                if (!m_box->isReadOnly()) {
                    if (key->matches(QKeySequence::DeleteCompleteLine))
                        m_box->selectAll();
                    else
                        m_box->setSelection(m_box->cursorPosition(), int(m_box->text().size()));
                    cutSelected(m_box);
                }
                event->accept();
                return true;
            }
            // Where there is a selection to offer (X11, Wayland), selecting is done here.
            if (!QGuiApplication::clipboard()->supportsSelection() || !select(key))
                return false;
            offerSelected();
            event->accept();
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton
                || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            releaseWithoutOffer(event);
            offerSelected();
            return true;
        case QEvent::ContextMenu:
            showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    // After a key or a click that leaves text selected the box hands it to
    // the primary selection itself, unmarked; a second offer for the same
    // input is refused by GNOME's compositor, which then clears the
    // selection. So the selecting keys move the selection here, through
    // the box's own slots, and a click is released with the box in
    // password echo, in which it offers nothing; the marked offer follows.
    bool select(const QKeyEvent *key)
    {
        const bool visual = m_box->cursorMoveStyle() == Qt::VisualMoveStyle;
        const bool leftToRight = m_box->layoutDirection() == Qt::LeftToRight;
        const int forward = visual || leftToRight ? 1 : -1;
        if (key->matches(QKeySequence::SelectAll))
            m_box->selectAll();
        else if (key->matches(QKeySequence::SelectStartOfLine) || key->matches(QKeySequence::SelectStartOfBlock)
                 || key->matches(QKeySequence::SelectStartOfDocument))
            m_box->home(true);
        else if (key->matches(QKeySequence::SelectEndOfLine) || key->matches(QKeySequence::SelectEndOfBlock)
                 || key->matches(QKeySequence::SelectEndOfDocument))
            m_box->end(true);
        else if (key->matches(QKeySequence::SelectNextChar))
            moveBy(forward);
        else if (key->matches(QKeySequence::SelectPreviousChar))
            moveBy(-forward);
        else if (key->matches(QKeySequence::SelectNextWord))
            leftToRight ? m_box->cursorWordForward(true) : m_box->cursorWordBackward(true);
        else if (key->matches(QKeySequence::SelectPreviousWord))
            leftToRight ? m_box->cursorWordBackward(true) : m_box->cursorWordForward(true);
        else
            return false;
        return true;
    }

    void moveBy(int steps)
    {
        steps > 0 ? m_box->cursorForward(true, steps) : m_box->cursorBackward(true, -steps);
    }

    void releaseWithoutOffer(QEvent *release)
    {
        // Echo changes rewrite the input method hints; the box's own stay.
        const Qt::InputMethodHints hints = m_box->inputMethodHints();
        const QLineEdit::EchoMode echo = m_box->echoMode();
        m_box->setEchoMode(QLineEdit::Password);
        static_cast<QObject *>(m_box)->event(release);
        m_box->setEchoMode(echo);
        m_box->setInputMethodHints(hints);
    }

    void offerSelected()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!m_box->hasSelectedText() || m_box->echoMode() != QLineEdit::Normal)
            return;
        // Not again while the selection is ours as it stands.
        const QMimeData *held = clipboard->ownsSelection() ? clipboard->mimeData(QClipboard::Selection) : nullptr;
        if (held && held->hasFormat(kSecretHint) && held->text() == m_box->selectedText())
            return;
        clipboard->setMimeData(secretMimeData(m_box->selectedText()), QClipboard::Selection);
    }

    // The box's own menu, with its copy and cut leading here.
    void showMenu(const QPoint &at)
    {
        QMenu *menu = m_box->createStandardContextMenu();
        if (!menu)
            return;
        keepSecretInMenu(menu, m_box);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    }

    QLineEdit *m_box;
};

} // namespace

QMimeData *secretMimeData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    // KDE's Klipper and most X11/Wayland clipboard managers honour this hint.
    data->setData(kSecretHint, QByteArrayLiteral("secret"));
#if defined(Q_OS_WIN)
    // Windows clipboard history and cloud clipboard: a DWORD 0 opts out, and
    // the mere presence of the first format keeps monitors away. Qt registers
    // a MIME type it does not know as a clipboard format of that very name.
    const QByteArray zero(4, '\0');
    data->setData(QStringLiteral("ExcludeClipboardContentFromMonitorProcessing"), zero);
    data->setData(QStringLiteral("CanIncludeInClipboardHistory"), zero);
    data->setData(QStringLiteral("CanUploadToCloudClipboard"), zero);
#elif defined(Q_OS_MACOS)
    data->setData(QStringLiteral("application/x-nspasteboard-concealed-type"), QByteArray());
#endif
    return data;
}

void copySecretToClipboard(const QString &text)
{
    // Setting replaces what was there; clearing first would be a second
    // selection, which Wayland refuses within one key press or click.
    QGuiApplication::clipboard()->setMimeData(secretMimeData(text));
}

void keepSecretInMenu(QMenu *menu, QLineEdit *box)
{
    for (QAction *action : menu->actions()) {
        switch (takeOver(action, box)) {
        case Entry::Copy:
            QObject::connect(action, &QAction::triggered, box, [box] { copySelected(box); });
            break;
        case Entry::Cut:
            QObject::connect(action, &QAction::triggered, box, [box] { cutSelected(box); });
            break;
        case Entry::Other:
            // A copy or cut that could not be led here would copy the
            // password unmarked.
            if (looksLike(action, "edit-copy", "&Copy") || looksLike(action, "edit-cut", "Cu&t"))
                menu->removeAction(action);
            break;
        }
    }
}

void keepSecretWhenTaken(QLineEdit *box)
{
    new SecretBox(box);
    // Selecting text hands it to the X11 selection as plain text, and the
    // change is announced before control returns to the event loop: no
    // other program can have read the unmarked text when it is replaced.
    QClipboard *clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::changed, box, [clipboard, box](QClipboard::Mode mode) {
        if (mode != QClipboard::Selection || !clipboard->ownsSelection())
            return;
        const QMimeData *data = clipboard->mimeData(mode);
        if (!data || data->hasFormat(kSecretHint) || !box->hasSelectedText() || data->text() != box->selectedText())
            return;
        clipboard->setMimeData(secretMimeData(box->selectedText()), mode);
    });
}

} // namespace zykgen
