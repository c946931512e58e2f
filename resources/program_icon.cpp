#include "program_icon.h"

#include <QImageReader>
#include <QPixmap>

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
    // Read as PNG and nothing else: a reader that may detect the format
    // loads the image plug-ins (and libjpeg) to ask them first.
    for (int size : {16, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/icons/zykgen-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace zykgen
