#pragma once

class QApplication;

namespace zykgen {

// Names the application, sets the German locale, loads Qt's German texts for
// the standard dialogs, picks the classic 3-D widget style and the font the
// windows were drawn for, and makes the link control known to screen readers.
// Call once, right after the QApplication is made.
void applyDesktopLook(QApplication &app);

} // namespace zykgen
