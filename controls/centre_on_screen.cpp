#include "centre_on_screen.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zykgen {

namespace {

// Lives as the window's child until the window's frame is known.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_handle) {
            // Before the window is mapped, so it appears in its place.
            m_handle = m_window->windowHandle();
            m_assumed = m_handle && !m_handle->frameMargins().isNull() ? m_handle->frameMargins()
                                                                        : marginsOfAnotherWindow();
            // Not yet framed: the client area is placed inside the assumed frame.
            m_window->setGeometry(centred(m_assumed).marginsRemoved(m_assumed));
            if (m_handle)
                m_handle->installEventFilter(this);
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            // The window manager frames a window before it maps it.
            const QMargins actual = m_handle->frameMargins();
            if (!actual.isNull()) {
                if (actual != m_assumed)
                    m_handle->setFramePosition(centred(actual).topLeft());
                m_handle->removeEventFilter(this);
                m_window->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }

private:
    QMargins marginsOfAnotherWindow() const
    {
        for (const QWidget *other : QApplication::topLevelWidgets()) {
            if (other == m_window || !other->isVisible() || !other->windowHandle())
                continue;
            const QMargins margins = other->windowHandle()->frameMargins();
            if (!margins.isNull())
                return margins;
        }
        return QMargins();
    }

    // Where the whole frame goes, frame margins given.
    QRect centred(const QMargins &frame) const
    {
        QRect outer(QPoint(0, 0), m_window->size().grownBy(frame));
        if (const QScreen *screen = m_window->screen())
            outer.moveCenter(screen->availableGeometry().center());
        return outer;
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    QMargins m_assumed;
};

} // namespace

void centreOnScreen(QWidget *window)
{
    new FrameCentring(window);
}

} // namespace zykgen
