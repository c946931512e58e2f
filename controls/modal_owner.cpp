#include "modal_owner.h"

#include "on_wayland.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace zykgen {

namespace {

// Lives as the window's child and turns the compositor's close request
// into a press of the window's leave button.
class CloseByLeaving : public QObject {
public:
    CloseByLeaving(QWidget *window, QAbstractButton *leave)
        : QObject(window)
        , m_window(window)
        , m_leave(leave)
    {
        window->installEventFilter(this);
    }

    // Compositors ask in two ways: Qt's own title bar sends a spontaneous
    // close event, the compositor's close request (its own close button,
    // Alt+F4) reaches the window as QWindow::close() in Qt's xdg-shell
    // plug-in, which arrives here as a plain one. Either is a request.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Close || m_leaving)
            return false;
        m_leaving = true;
        if (m_leave->isEnabled())
            m_leave->click();
        m_leaving = false;
        // Left open when the button does not close it (a print still running).
        if (m_window->isVisible())
            event->ignore();
        return true;
    }

private:
    QWidget *m_window;
    QAbstractButton *m_leave;
    // The leave button's own closing is not a request.
    bool m_leaving = false;
};

// A click on the blocked owner gives it the keyboard on Wayland (X11 window
// managers and Windows keep it with the modal window), and Qt drops the keys
// of a blocked window: they would go nowhere. The modal window asks the
// compositor for the keyboard back, which GNOME's refuses for a request made
// after a click, so until it comes the keys the owner gets are the modal
// window's, its access keys included, and the owner's own stay blocked.
class KeysToModal : public QObject {
public:
    KeysToModal(QWidget *modal, QWindow *owner)
        : QObject(modal)
        , m_modal(modal)
        , m_owner(owner)
    {
        owner->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeysToModal::focusMoved);
    }

    ~KeysToModal() override
    {
        if (m_owner)
            m_owner->removeEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_owner || !m_modal->isVisible())
            return false;
        if (event->type() == QEvent::Close) {
            // The desktop's close request for the blocked window (Alt+F4
            // after a click on it, its own close button where the desktop
            // draws it) is meant for the window in front; Qt lets it through.
            event->ignore();
            m_modal->close();
            return true;
        }
        if (!waiting() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        QWidget *focus = m_modal->focusWidget();
        QCoreApplication::sendEvent(focus ? focus : m_modal, event);
        return true;
    }

private:
    bool waiting() const { return m_modal->isVisible() && QGuiApplication::focusWindow() == m_owner; }

    void focusMoved(QWindow *focus)
    {
        if (focus != m_owner || !m_modal->isVisible())
            return;
        m_modal->activateWindow();
        // Qt matches access keys in the window it holds active, which follows
        // the compositor: the blocked owner's would apply until the compositor
        // grants the request above, if it does. Qt 6.4 to 6.11 have no other
        // call that sets it (deprecated since 6.5 in favour of the request).
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(m_modal);
        QT_WARNING_POP
    }

    QWidget *m_modal;
    QPointer<QWindow> m_owner;
};

} // namespace

void belongsTo(QWidget *window, QWidget *owner)
{
    if (!onWayland() || !owner)
        return;
    window->winId();
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(owner->window()->windowHandle());
    if (QWindow *blocked = owner->window()->windowHandle())
        new KeysToModal(window, blocked);
}

void closeButtonLeavesBy(QWidget *window, QAbstractButton *leave)
{
    if (onWayland())
        new CloseByLeaving(window, leave);
}

} // namespace zykgen
