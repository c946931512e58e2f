#pragma once

class QAbstractButton;
class QWidget;

namespace zykgen {

// On Wayland a modal window names the window it belongs to, so the
// compositor keeps it above that one (and places it, where it does); a
// client cannot place or raise its windows itself there. Elsewhere the
// modal windows stay ownerless and centre themselves as they always have.
// Call before showing.
void belongsTo(QWidget *window, QWidget *owner);

// Wayland's title bar offers a close button the program cannot take away,
// and the desktop closes windows by keys of its own (Alt+F4): any such
// request there does what leave does. Elsewhere close requests are
// left to the window. Escape is not a close request and stays the window's.
void closeButtonLeavesBy(QWidget *window, QAbstractButton *leave);

} // namespace zykgen
