#pragma once

class QWidget;

namespace zykgen {

// Qt's Wayland plug-in (ZYK_QT_SHRINKS_TO_ITS_FRAME) notes a window's size before it has
// made the title bar it draws itself, and then takes that size for the
// whole frame: where the compositor leaves the title bar to Qt through the
// decoration protocol (KWin without a decoration of its own), the window
// comes back smaller by exactly its frame, and only that much is shown.
// The window is given the size it had back. Call before showing.
void keepSizeWhenQtFrames(QWidget *window);

} // namespace zykgen
