#include "program_icon.h"

// Resources of a static library must be registered by hand, and the macro
// cannot stand inside a namespace.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace zykgen {

QIcon programIcon()
{
    initResources();
    QIcon icon;
    // Title bars and task switchers ask for small sizes; larger ones would
    // only make start-up decode and send pictures nobody sees. Menus take
    // the installed theme icons instead.
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/zykgen-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace zykgen
