#include "secret_clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace zykgen {

namespace {

constexpr QLatin1String kSecretHint("x-kde-passwordManagerHint");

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
                copy();
                return true;
            }
            if (key->matches(QKeySequence::Cut)) {
                cut();
                return true;
            }
            return false;
        }
        case QEvent::ContextMenu:
            showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    void copy()
    {
        if (m_box->hasSelectedText())
            copySecretToClipboard(m_box->selectedText());
    }

    void cut()
    {
        if (m_box->isReadOnly() || !m_box->hasSelectedText())
            return;
        copy();
        m_box->del();
    }

    // The box's own menu, with its copy and cut leading here.
    void showMenu(const QPoint &at)
    {
        QMenu *menu = m_box->createStandardContextMenu();
        if (!menu)
            return;
        // The entries are known by what they are connected to: their names
        // and texts differ between Qt versions and languages. Qt connects
        // them by name.
        for (QAction *action : menu->actions()) {
            if (takeOver(action, &QLineEdit::copy, SLOT(copy())))
                QObject::connect(action, &QAction::triggered, this, [this] { copy(); });
            else if (takeOver(action, &QLineEdit::cut, SLOT(cut())))
                QObject::connect(action, &QAction::triggered, this, [this] { cut(); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    }

    // Cuts the action's link to the box's own slot; whether there was one.
    template<typename Slot>
    bool takeOver(QAction *action, Slot slot, const char *slotName)
    {
        return QObject::disconnect(action, &QAction::triggered, m_box, slot)
               || QObject::disconnect(action, SIGNAL(triggered()), m_box, slotName);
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
