#pragma once

class QApplication;

namespace zykgen {

// Names the application, sets the German locale, loads Qt's German texts for
// the standard dialogs, picks the classic 3-D widget style and the font the
// windows were drawn for, makes the link control known to screen readers,
// and keeps Alt+key from typing into text fields, as on Windows.
// Call once, right after the QApplication is made.
void applyDesktopLook(QApplication &app);

} // namespace zykgen
