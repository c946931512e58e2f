/*
 * Label3D paints its caption twice, first in the shadow colour shifted down and right, then in the
 * text colour on top, optionally over a fill of its own background. The offset grows with the
 * font's height. Each setter stores its value and calls update() so that the next paint uses it; a
 * new caption also renews the accessible name. titleBarTextColor reads the system colour on
 * Windows and the palette elsewhere.
 */
#include "label3d.h"

#include "heading.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zykgen {

Label3D::Label3D(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
{
    // WA_OpaquePaintEvent must agree with m_opaque: only an opaque label fills its whole rect, so
    // only then can Qt skip clearing the area behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, m_opaque);
    // A heading to screen readers, named by its caption.
    setProperty(kHeadingProperty, true);
    setAccessibleName(caption);
}

void Label3D::setCaption(const QString &caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    update();
}

void Label3D::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void Label3D::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}

void Label3D::setOpaque(bool opaque)
{
    m_opaque = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
}

QSize Label3D::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_caption) + 4, metrics.height() + 4);
}

void Label3D::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_opaque)
        painter.fillRect(rect(), palette().color(backgroundRole()));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // the shadow grows with the type so large headings keep their depth
    const int offset = qMax(1, QFontMetrics(font()).height() / 14);
    // Both copies are centred in a rect shrunk by the offset, so the shifted shadow still ends
    // inside the widget.
    const QRect area = rect().adjusted(0, 0, -offset, -offset);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.setPen(m_shadowColor);
    painter.drawText(area.translated(offset, offset), flags, m_caption);
    painter.setPen(m_textColor);
    painter.drawText(area, flags, m_caption);
}

QColor titleBarTextColor()
{
#ifdef Q_OS_WIN
    const COLORREF bgr = GetSysColor(COLOR_CAPTIONTEXT);
    return QColor(GetRValue(bgr), GetGValue(bgr), GetBValue(bgr));
#else
    // No portable query for it; active title bars use the selection colours.
    return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
#endif
}

} // namespace zykgen
