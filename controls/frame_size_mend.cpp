#include "frame_size_mend.h"

#include "on_wayland.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

namespace zykgen {

namespace {

// Seen in Qt 6.4 and 6.8; 6.11 keeps the window's size itself.
bool qtShrinksToItsFrame()
{
    return QLibraryInfo::version() < QVersionNumber(6, 11);
}

class FrameSizeMend : public QObject {
public:
    explicit FrameSizeMend(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_handle) {
            m_handle = m_window->windowHandle();
            if (m_handle)
                m_handle->installEventFilter(this);
            m_kept = m_window->size();
        } else if (watched == m_handle && event->type() == QEvent::Resize) {
            // A maximized or full-screen size is the compositor's, and no
            // size to come back to.
            if (m_handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
                return false;
            const QSize size = m_handle->size();
            const QMargins frame = m_handle->frameMargins();
            if (!frame.isNull() && size == m_kept.shrunkBy(frame)) {
                // Once Qt has done with the compositor's word.
                QMetaObject::invokeMethod(
                    this,
                    [this, kept = m_kept] {
                        if (m_handle && m_handle->windowStates() == Qt::WindowNoState
                            && m_handle->size() == kept.shrunkBy(m_handle->frameMargins()))
                            m_window->resize(kept);
                    },
                    Qt::QueuedConnection);
            } else {
                m_kept = size;
            }
        }
        return false;
    }

private:
    QWidget *m_window;
    QPointer<QWindow> m_handle;
    QSize m_kept;
};

} // namespace

void keepSizeWhenQtFrames(QWidget *window)
{
    if (onWayland() && qtShrinksToItsFrame())
        new FrameSizeMend(window);
}

} // namespace zykgen
