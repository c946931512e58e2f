#pragma once

class QWidget;

namespace zykgen {

// Centres the top-level window's whole frame, title bar and borders
// included, on the available area of its screen when it is first shown.
// Until the window system has framed the window its frame is taken to be
// that of another window already on screen (none: no frame); should the
// real frame differ, the window is centred once more as soon as it is known.
// Call before showing.
void centreOnScreen(QWidget *window);

} // namespace zykgen
