#include "on_wayland.h"

#include <QGuiApplication>

namespace zykgen {

bool isWaylandPlatform(QStringView platformName)
{
    // Qt matches QT_QPA_PLATFORM against its plug-ins' keys regardless of case.
    return platformName.startsWith(u"wayland", Qt::CaseInsensitive);
}

bool onWayland()
{
    return isWaylandPlatform(QGuiApplication::platformName());
}

} // namespace zykgen
