#pragma once

// Driving real windows in tests: finding controls, clicking as the window
// system does, and working inside modal windows whose opener waits for them.

#include "button3d.h"
#include "copyright1.h"
#include "label3d.h"
#include "pklink.h"
#include "zyk.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

template<typename T>
T *control(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Reads a two-ring 3-D border off a grabbed control: the outer ring on the
// outermost pixels, the inner ring just inside. Empty if every side has its
// colour, else what is wrong where.
inline QString bevelFault(const QImage &shot, QRgb outerTopLeft, QRgb outerBottomRight, QRgb innerTopLeft,
                          QRgb innerBottomRight)
{
    const int w = shot.width();
    const int h = shot.height();
    QStringList faults;
    auto expect = [&](int x, int y, QRgb wanted, const char *where) {
        const QRgb seen = shot.pixel(x, y);
        if (qRed(seen) != qRed(wanted) || qGreen(seen) != qGreen(wanted) || qBlue(seen) != qBlue(wanted))
            faults << QStringLiteral("%1 at %2,%3 is #%4, not #%5")
                          .arg(QLatin1String(where))
                          .arg(x)
                          .arg(y)
                          .arg(seen & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                          .arg(wanted & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    };
    for (int ring = 0; ring < 2; ++ring) {
        const QRgb topLeft = ring == 0 ? outerTopLeft : innerTopLeft;
        const QRgb bottomRight = ring == 0 ? outerBottomRight : innerBottomRight;
        expect(w / 2, ring, topLeft, ring == 0 ? "outer top" : "inner top");
        expect(ring, h / 2, topLeft, ring == 0 ? "outer left" : "inner left");
        expect(w / 2, h - 1 - ring, bottomRight, ring == 0 ? "outer bottom" : "inner bottom");
        expect(w - 1 - ring, h / 2, bottomRight, ring == 0 ? "outer right" : "inner right");
        expect(w - 1 - ring, h - 1 - ring, bottomRight, ring == 0 ? "outer corner" : "inner corner");
    }
    return faults.join(QStringLiteral("; "));
}

// A control's caption against the room it is drawn in, in its own font.
struct CaptionFit {
    QString caption;
    QRect room;    // in the control
    QRect needed;  // where the caption's text goes in the room
    QRect picture; // a button's picture, which the caption must leave free

    // Empty if the caption fits; else what it needs and what it has.
    QString fault() const
    {
        if (caption.isEmpty())
            return QStringLiteral("no caption");
        if (needed.width() > room.width() || needed.height() > room.height())
            return QStringLiteral("%1 needs %2x%3, has %4x%5")
                .arg(caption)
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height());
        if (picture.intersects(needed))
            return caption + QStringLiteral(" runs into the picture");
        return QString();
    }
};

inline CaptionFit captionFit(QWidget *widget)
{
    CaptionFit fit;
    fit.room = widget->rect();
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        fit.caption = box->title();
        fit.room.setWidth(fit.room.width() - 16);  // the frame's ends beside the title
    } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        fit.caption = radio->text();
        fit.room.setWidth(fit.room.width() - 20);  // the indicator and its gap
        flags |= Qt::TextShowMnemonic;
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        fit.caption = label->text();
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
    } else if (auto *heading = qobject_cast<zykgen::Label3D *>(widget)) {
        fit.caption = heading->caption();
    } else if (auto *link = qobject_cast<zykgen::PkLink *>(widget)) {
        fit.caption = link->caption();
        fit.room = link->captionRect();
    } else if (auto *button = qobject_cast<zykgen::Button3D *>(widget)) {
        fit.caption = button->shownCaption();
        fit.room = button->captionRect();
        fit.picture = button->pictureRect();
        flags = zykgen::Button3D::kCaptionFlags;
    }
    fit.needed = QFontMetrics(widget->font()).boundingRect(fit.room, flags, fit.caption);
    return fit;
}

// A click as the window system delivers it, so that modality applies.
// (QTest's widget clicks go straight to the widget.)
inline void clickThroughWindow(QWidget *target)
{
    QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(target->window(), target->rect().center()));
}

// Shown, drawn and holding the keyboard; activated by hand, since a bare
// X server has no window manager to do it.
inline bool waitActive(QWidget *window)
{
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Runs `during` while the modal window that `open` brings up is open; for a
// handler that returns only once the window is closed. `during` should
// close the window; if it does not (a failed check returned early), the
// window is shut here so that the handler returns and the test can report.
// Returns whether a window of type T turned up at all.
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

// The about window as the main window's "&Copyright" opens it.
inline bool duringAboutWindow(zykgen::zyk &main, const std::function<void(zykgen::copyright1 *)> &during)
{
    auto *openButton = control<zykgen::Button3D>(&main, QStringLiteral("Button3D4"));
    return duringModal<zykgen::copyright1>([openButton] { QTest::mouseClick(openButton, Qt::LeftButton); },
                                           during);
}
