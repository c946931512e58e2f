/*
 * PictureBox draws a pixmap kBorder pixels in from each edge over a white fill and frames it with
 * a sunken two-ring bevel. setPicture resizes the box to its sizeHint, which is the picture's
 * device-independent size plus the border on both sides. Once installed, the accessibility factory
 * hands screen readers a PictureAccessible for each PictureBox. It is a Graphic with the image
 * interface, described by its description or else its name. Its size is the picture's, and its
 * position is the border's inner corner in global coordinates.
 */
#include "picture_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <qdrawutil.h>

namespace zykgen {

namespace {

// Screen readers get a picture, described by its name, with its size and
// its place inside the border.
class PictureAccessible : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit PictureAccessible(PictureBox *box)
        : QAccessibleWidget(box, QAccessible::Graphic)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString imageDescription() const override
    {
        const QString description = widget()->accessibleDescription();
        return description.isEmpty() ? widget()->accessibleName() : description;
    }
    QSize imageSize() const override { return box()->picture().deviceIndependentSize().toSize(); }
    QPoint imagePosition() const override
    {
        return box()->mapToGlobal(QPoint(PictureBox::kBorder, PictureBox::kBorder));
    }

private:
    PictureBox *box() const { return static_cast<PictureBox *>(widget()); }
};

QAccessibleInterface *pictureBoxAccessibleFactory(const QString &className, QObject *object)
{
    // Returning null for any other class leaves that object to the other factories and to Qt's own
    // interfaces.
    if (className == QLatin1String(PictureBox::staticMetaObject.className()) && object && object->isWidgetType())
        return new PictureAccessible(static_cast<PictureBox *>(object));
    return nullptr;
}

} // namespace

void installPictureBoxAccessibility()
{
    QAccessible::installFactory(pictureBoxAccessibleFactory);
}

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    // StrongFocus puts the box in the tab order and also lets a click give it the focus.
    setFocusPolicy(Qt::StrongFocus);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // paintEvent fills the whole rect before drawing, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // resize applies the new size at once and keeps the top-left corner; updateGeometry tells any
    // layout that the hint has changed.
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize PictureBox::sizeHint() const
{
    // A null picture gives an inner size of 0×0, so the box is 4×4, the border alone.
    const QSize inner = m_picture.isNull() ? QSize(0, 0) : m_picture.deviceIndependentSize().toSize();
    return inner + QSize(2 * kBorder, 2 * kBorder);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_picture.isNull())
        painter.drawPixmap(QPoint(kBorder, kBorder), m_picture);

    // sunken, on the outermost two rings: dark above and left, light below
    // and right
    QPalette bevel;
    bevel.setColor(QPalette::Dark, QColor(kOuterShadow));
    bevel.setColor(QPalette::Light, QColor(kOuterLight));
    bevel.setColor(QPalette::Shadow, QColor(kInnerShadow));
    bevel.setColor(QPalette::Midlight, QColor(kInnerLight));
    qDrawWinPanel(&painter, rect(), bevel, true);
}

} // namespace zykgen
