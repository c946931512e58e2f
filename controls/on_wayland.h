#pragma once

#include <QStringView>

namespace zykgen {

// Whether a Qt platform plug-in of this name speaks Wayland: Qt ships it as
// "wayland", "wayland-egl" and "wayland-brcm", all with the same protocol
// rules (no placing or raising of windows, a close button of its own).
bool isWaylandPlatform(QStringView platformName);

// Whether this program runs on one of them.
bool onWayland();

} // namespace zykgen
