#include "program_icon.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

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

QIcon decodedIcon()
{
    initResources();
    QIcon icon;
    // Read as PNG and nothing else: a reader that may detect the format
    // loads the image plug-ins (and libjpeg) to ask them first.
    for (int size : kShippedSizes) {
        QImageReader reader(QStringLiteral(":/icons/zykgen-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// Decodes the pictures when something first wants one. An X11 or Windows
// window asks as it is made; Qt's Wayland windows mostly never do, and the
// first frame comes sooner for it.
class ProgramIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A ratio of 1 asks for exactly this size; QIcon has already scaled
        // the request for the screen.
        return decoded().pixmap(size, 1.0, mode, state);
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
        return decoded().availableSizes(mode, state);
    }

    bool isNull() override { return false; }

    QString key() const override { return QStringLiteral("zykgen-program-icon"); }

    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }

private:
    const QIcon &decoded()
    {
        if (m_icon.isNull())
            m_icon = decodedIcon();
        return m_icon;
    }

    QIcon m_icon;
};

} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}

} // namespace zykgen
