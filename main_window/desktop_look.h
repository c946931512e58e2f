#pragma once

class QApplication;

namespace zykgen {

// Names the application, sets the German locale, loads Qt's German texts for
// the standard dialogs and picks the classic 3-D widget style and the font
// the windows were drawn for. Call once, right after the QApplication is made.
void applyDesktopLook(QApplication &app);

} // namespace zykgen
