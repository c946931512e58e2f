/*
 * On Wayland, and only with Qt versions where ZYK_QT_SHRINKS_TO_ITS_FRAME holds, a filter object
 * becomes the window's child and gives the window its size back when Qt shrinks it by exactly its
 * frame margins. At the first Show it takes the window handle, filters the handle as well, and
 * records the widget's size as the size to keep. Each later resize in the normal state either
 * becomes the new kept size or, when it equals the kept size less the frame, queues a resize back
 * to it. Elsewhere keepSizeWhenQtFrames does nothing.
 */
#include "frame_size_mend.h"

#include "qt_faults.h"

#if ZYK_QT_SHRINKS_TO_ITS_FRAME
#include "on_wayland.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#endif

namespace zykgen {

#if ZYK_QT_SHRINKS_TO_ITS_FRAME
namespace {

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
            // Example: kept 400×300 with margins 4, 30, 4, 4 gives 392×266; only that exact size
            // counts as the shrink, and any other size is taken as the new one to keep.
            if (!frame.isNull() && size == m_kept.shrunkBy(frame)) {
                // Once Qt has done with the compositor's word.
                QMetaObject::invokeMethod(
                    this,
                    [this, kept = m_kept] {
                        // Checked again when the queued call runs, because the state or the frame
                        // may have changed meanwhile; the QPointer is null once the handle is
                        // gone.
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
    if (onWayland())
        new FrameSizeMend(window);
}
#else
void keepSizeWhenQtFrames(QWidget *)
{
}
#endif

} // namespace zykgen
