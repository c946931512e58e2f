#include "picture_box.h"

#include <QPainter>
#include <qdrawutil.h>

namespace zykgen {

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize PictureBox::sizeHint() const
{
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
