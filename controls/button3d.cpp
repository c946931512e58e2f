#include "button3d.h"

#include "design_font.h"

#include <QPainter>
#include <QPainterPath>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace zykgen {

Button3D::Button3D(const QString &caption, Picture picture, QWidget *parent)
    : QAbstractButton(parent)
    , m_picture(picture)
{
    setText(caption);
    setFont(designFont(Face::MsSansSerif, 8.25));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

bool Button3D::event(QEvent *event)
{
    // The access key presses the button at once, as on Windows; Qt's own
    // handling shows the press first and clicks from a timer 100 ms later.
    // A key shared with another control only moves the focus (Qt's rule).
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return QAbstractButton::event(event);
}

void Button3D::setPictureAbove(bool above)
{
    m_pictureAbove = above;
    update();
}

QSize Button3D::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 48, metrics.height() + 14);
}

QString Button3D::shownCaption() const
{
    // Large buttons give each word a line of its own: captions of one
    // length look alike side by side, and a changed caption does not jump
    // between one line and two.
    if (!m_pictureAbove)
        return text();
    return text().split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
}

Button3D::Layout Button3D::layout() const
{
    const QRect content = rect().adjusted(4, 3, -4, -3);
    const bool hasPicture = m_picture != Picture::None;
    if (!m_pictureAbove) {
        if (!hasPicture)
            return {QRect(), content};
        const int side = qBound(10, content.height() - 4, 24);
        const QRect picture(content.left() + 2, content.center().y() - side / 2 + 1, side, side);
        return {picture, content.adjusted(picture.right() + 4 - content.left(), 0, 0, 0)};
    }
    // picture and caption as one block, centred both ways
    const int side = hasPicture ? qBound(12, content.height() / 2 - 6, 22) : 0;
    const int gap = hasPicture && !text().isEmpty() ? 2 : 0;
    const int captionHeight =
        text().isEmpty() ? 0 : QFontMetrics(font()).boundingRect(content, kCaptionFlags, shownCaption()).height();
    const int top = content.top() + (content.height() - side - gap - captionHeight) / 2;
    const QRect picture = hasPicture ? QRect(content.center().x() - side / 2, top, side, side) : QRect();
    return {picture, QRect(content.left(), top + side + gap, content.width(), captionHeight)};
}

QRect Button3D::pictureRect() const
{
    return layout().picture;
}

QRect Button3D::captionRect() const
{
    return layout().caption;
}

QPalette Button3D::bevelPalette() const
{
    // Raised: white outside and a lighter face inside above and left; dark
    // grey outside and a darker face inside below and right. Pressed swaps them.
    const QColor face = palette().color(QPalette::Button);
    QPalette bevel;
    bevel.setColor(QPalette::Light, QColor(kBevelLight));
    bevel.setColor(QPalette::Shadow, QColor(kBevelShadow));
    bevel.setColor(QPalette::Button, face.lighter(115));
    bevel.setColor(QPalette::Dark, face.darker(150));
    return bevel;
}

void Button3D::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect frame = rect();
    const bool down = isDown();
    const bool hover = underMouse() && isEnabled();

    // gradient face
    const QColor face = palette().color(QPalette::Button);
    QLinearGradient gradient(frame.topLeft(), frame.bottomLeft());
    gradient.setColorAt(0.0, hover ? QColor(255, 255, 255) : face.lighter(130));
    gradient.setColorAt(1.0, down ? face.darker(115) : face.darker(108));
    painter.fillRect(frame, gradient);

    // raised (or, while pressed, sunken) double bevel on the outermost pixels
    painter.setRenderHint(QPainter::Antialiasing, false);
    qDrawWinButton(&painter, frame, bevelPalette(), down);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPoint shift = down ? QPoint(1, 1) : QPoint(0, 0);
    const Layout place = layout();
    if (m_picture != Picture::None)
        paintButtonPicture(painter, place.picture.translated(shift), m_picture);
    const QRect textRect = place.caption.translated(shift);
    const QString caption = shownCaption();

    // embossed caption: a light copy below-right, then the text itself
    const int flags = kCaptionFlags;
    painter.setFont(font());
    if (isEnabled()) {
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(textRect.translated(1, 1), flags, caption);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    painter.drawText(textRect, flags, caption);

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = frame.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

namespace {

// An arrow pointing right along the picture's middle line (y = 12): shaft
// from left to neck, head from neck to tip; half its shaft's and its head's
// height.
QPainterPath rightArrow(qreal left, qreal neck, qreal tip, qreal shaftHalf, qreal headHalf)
{
    constexpr qreal middle = 12;
    QPainterPath arrow;
    arrow.moveTo(left, middle - shaftHalf);
    arrow.lineTo(neck, middle - shaftHalf);
    arrow.lineTo(neck, middle - headHalf);
    arrow.lineTo(tip, middle);
    arrow.lineTo(neck, middle + headHalf);
    arrow.lineTo(neck, middle + shaftHalf);
    arrow.lineTo(left, middle + shaftHalf);
    arrow.closeSubpath();
    return arrow;
}

} // namespace

void paintButtonPicture(QPainter &painter, const QRectF &rect, Button3D::Picture picture)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    const QPen outline(QColor(40, 40, 40), 1.2);

    switch (picture) {
    case Button3D::Picture::None:
        break;
    case Button3D::Picture::Leave: {
        // an open door with an arrow leaving it
        painter.setPen(outline);
        painter.setBrush(QColor(176, 122, 68));
        painter.drawRect(QRectF(3, 2, 11, 20));
        painter.setBrush(QColor(230, 200, 120));
        painter.drawEllipse(QPointF(11.5, 12), 1.2, 1.2);
        painter.setBrush(QColor(200, 30, 30));
        painter.drawPath(rightArrow(13, 18, 23, 2, 5.5));
        break;
    }
    case Button3D::Picture::Generate: {
        // a key with a spark: a new secret
        painter.setPen(outline);
        painter.setBrush(QColor(230, 185, 50));
        painter.drawEllipse(QRectF(2, 8, 9, 9));
        painter.drawRect(QRectF(10, 11, 11, 3));
        painter.drawRect(QRectF(16, 14, 2, 3.5));
        painter.drawRect(QRectF(19, 14, 2, 2.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(4.5, 10.5, 4, 4));
        painter.setPen(QPen(QColor(220, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(18, 2), QPointF(18, 8));
        painter.drawLine(QPointF(15, 5), QPointF(21, 5));
        painter.drawLine(QPointF(16, 3), QPointF(20, 7));
        painter.drawLine(QPointF(20, 3), QPointF(16, 7));
        break;
    }
    case Button3D::Picture::Fold: {
        // an "i" in a blue disc
        painter.setPen(outline);
        painter.setBrush(QColor(40, 100, 210));
        painter.drawEllipse(QRectF(2, 2, 20, 20));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(12, 7), 1.8, 1.8);
        painter.drawRoundedRect(QRectF(10.4, 10, 3.2, 9), 1, 1);
        break;
    }
    case Button3D::Picture::Copy: {
        // two sheets, one over the other
        painter.setPen(outline);
        painter.setBrush(QColor(235, 235, 235));
        painter.drawRect(QRectF(3, 2, 12, 15));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9, 7, 12, 15));
        painter.setPen(QPen(QColor(90, 90, 200), 1));
        for (int y = 11; y <= 19; y += 3)
            painter.drawLine(QPointF(11, y), QPointF(19, y));
        break;
    }
    case Button3D::Picture::Print: {
        // a printer with a sheet coming out
        painter.setPen(outline);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(6, 2, 12, 8));
        painter.setBrush(QColor(150, 150, 160));
        painter.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(6, 15, 12, 7));
        painter.setPen(QPen(QColor(60, 60, 60), 0.8));
        painter.drawLine(QPointF(8, 18), QPointF(16, 18));
        painter.drawLine(QPointF(8, 20), QPointF(14, 20));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 180, 60));
        painter.drawEllipse(QPointF(19, 12), 1.2, 1.2);
        break;
    }
    case Button3D::Picture::Panel: {
        // a green arrow pointing at the command
        painter.setPen(outline);
        painter.setBrush(QColor(50, 160, 70));
        painter.drawPath(rightArrow(4, 12, 21, 4, 9));
        break;
    }
    }
    painter.restore();
}

} // namespace zykgen
