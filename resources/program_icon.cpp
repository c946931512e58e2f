#include "program_icon.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <iterator>
#include <map>

// Resources of a static library must be registered by hand, and the macro
// cannot stand inside a namespace.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace zykgen {

namespace {

// Title bars and task switchers ask for small sizes; larger ones would only
// make start-up decode and send pictures nobody sees. Menus take the
// installed theme icons instead.
constexpr int kShippedSizes[] = {16, 32, 48, 64};

// The shipped size a picture of SIZE is made from: the smallest that is not
// smaller, else the largest, as Qt picks among an icon's pictures.
int shippedSizeFor(const QSize &size)
{
    const int wanted = qMax(size.width(), size.height());
    for (int shipped : kShippedSizes) {
        if (shipped >= wanted)
            return shipped;
    }
    return kShippedSizes[std::size(kShippedSizes) - 1];
}

// Decodes a picture when something first asks for its size. An X11 or
// Windows window asks for all as it is made; Qt's own Wayland title bar
// draws the smallest, and a desktop that draws its own title bar none.
class ProgramIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A ratio of 1 asks for exactly this size; QIcon has already scaled
        // the request for the screen. The one-picture icon scales down and
        // draws the disabled and selected looks as Qt's own would.
        return picture(shippedSizeFor(size)).pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // The pictures are shipped for the normal look only.
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (int shipped : kShippedSizes)
                sizes.append(QSize(shipped, shipped));
        }
        return sizes;
    }

    bool isNull() override { return false; }

    QString key() const override { return QStringLiteral("zykgen-program-icon"); }

    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }

private:
    const QIcon &picture(int shipped)
    {
        QIcon &icon = m_pictures[shipped];
        if (icon.isNull()) {
            initResources();
            // Read as PNG and nothing else: a reader that may detect the
            // format loads the image plug-ins (and libjpeg) to ask them first.
            QImageReader reader(QStringLiteral(":/icons/zykgen-%1.png").arg(shipped), "png");
            reader.setAutoDetectImageFormat(false);
            icon.addPixmap(QPixmap::fromImage(reader.read()));
        }
        return icon;
    }

    std::map<int, QIcon> m_pictures;
};

} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}

} // namespace zykgen
