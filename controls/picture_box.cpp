#include "picture_box.h"

#include <QPainter>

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

    // sunken: dark above and left, light below and right, two rings
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    auto ring = [&painter](const QRect &r, const QColor &topLeft, const QColor &bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    ring(outer, QColor(0x80, 0x80, 0x80), Qt::white);
    ring(inner, QColor(0x40, 0x40, 0x40), QColor(0xD4, 0xD0, 0xC8));
}

} // namespace zykgen
