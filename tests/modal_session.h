#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

// Runs `during` while the modal window that `open` brings up is open; for a
// handler that returns only once the window is closed. `during` should
// close the window; if it does not (a failed check returned early), the
// window is shut here so that the handler returns and the test can report.
// Returns whether a modal window of type T turned up at all.
template<typename T>
bool duringModal(const std::function<void()> &open, const std::function<void(T *)> &during)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A window shown without modality is taken too, so that the checks
        // in `during` can fail instead of the test hanging.
        QPointer<T> window = qobject_cast<T *>(QApplication::activeModalWidget());
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!window && qobject_cast<T *>(w) && w->isVisible())
                window = static_cast<T *>(w);
        }
        if (!window || !window->isVisible())
            return;
        poll.stop();
        seen = true;
        during(window);
        if (window && window->isVisible())
            window->done(QDialog::Rejected);
    });
    poll.start();
    open();
    poll.stop();
    return seen;
}
