#pragma once

class QWidget;

namespace zykgen {

// Qt's Wayland plug-in (6.4 to 6.11 at least) notes a window's size before
// it knows whether it draws the title bar itself. Told so after the window
// is first shown (KWin without a decoration of its own answers that late),
// it takes that size for the whole frame: the window comes back smaller by
// exactly its frame, and the compositor shows only that much of it. The
// window is given the size it had back. Call before showing.
void keepSizeWhenQtFrames(QWidget *window);

} // namespace zykgen
