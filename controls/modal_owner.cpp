#include "modal_owner.h"

#include "on_wayland.h"

#include <QAbstractButton>
#include <QEvent>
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

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Close || !event->spontaneous())
            return false;
        if (m_leave->isEnabled())
            m_leave->click();
        // Left open when the button does not close it (a print still running).
        if (m_window->isVisible())
            event->ignore();
        return true;
    }

private:
    QWidget *m_window;
    QAbstractButton *m_leave;
};

} // namespace

void belongsTo(QWidget *window, QWidget *owner)
{
    if (!onWayland() || !owner)
        return;
    window->winId();
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(owner->window()->windowHandle());
}

void closeButtonLeavesBy(QWidget *window, QAbstractButton *leave)
{
    if (onWayland())
        new CloseByLeaving(window, leave);
}

} // namespace zykgen
