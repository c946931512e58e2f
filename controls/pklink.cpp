#include "pklink.h"

#include "design_font.h"
#include "module1.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace zykgen {

const QColor PkLink::kColorNormal(0x00, 0x00, 0xC0);
const QColor PkLink::kColorHover(0xFF, 0x00, 0x00);
const QColor PkLink::kColorActive(0xFF, 0xFF, 0x00);

namespace {

// Screen readers should announce a link, not a text or a button, and be
// able to follow it.
class PkLinkAccessible : public QAccessibleWidget {
public:
    explicit PkLinkAccessible(PkLink *link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        auto *link = static_cast<PkLink *>(widget());
        switch (t) {
        case QAccessible::Name:
            return link->accessibleName().isEmpty() ? link->caption() : link->accessibleName();
        case QAccessible::Value:
            return link->href();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled())
            static_cast<PkLink *>(widget())->open();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *pkLinkAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(PkLink::staticMetaObject.className()) && object && object->isWidgetType())
        return new PkLinkAccessible(static_cast<PkLink *>(object));
    return nullptr;
}

} // namespace

PkLink::PkLink(QWidget *parent)
    : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pkLinkAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setFont(designFont(Face::MsSansSerif, 8.25, true));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

PkLink::PkLink(const QString &caption, const QString &href, QWidget *parent)
    : PkLink(parent)
{
    setCaption(caption);
    setHref(href);
}

void PkLink::setCaption(const QString &caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

void PkLink::setHref(const QString &href)
{
    m_href = href;
    setToolTip(href);
}

PkLink::State PkLink::state() const
{
    if (m_pressed && m_pressInside)
        return State::Active;
    if (m_hovered && !m_pressed)
        return State::Hover;
    return State::Normal;
}

QColor PkLink::colorFor(State state)
{
    switch (state) {
    case State::Hover:
        return kColorHover;
    case State::Active:
        return kColorActive;
    case State::Normal:
        break;
    }
    return kColorNormal;
}

QRect PkLink::captionRect() const
{
    // one pixel each side for the focus rectangle
    return rect().adjusted(1, 0, -1, 0);
}

QSize PkLink::sizeHint() const
{
    // The ink of italic or bold ends can reach past the advance.
    const QFontMetrics metrics(font());
    const int width = qMax(metrics.horizontalAdvance(m_caption), metrics.boundingRect(m_caption).width());
    return QSize(width + 2, metrics.height());
}

QSize PkLink::minimumSizeHint() const
{
    return sizeHint();
}

void PkLink::open()
{
    emit clicked();
    // No message if nothing could be started: the desktop has its own say.
    if (!m_href.isEmpty())
        Module1::openDocument(m_href);
}

void PkLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(colorFor(state()));
    const QRect text = captionRect();
    // No access keys in link captions: an "&" in an address is shown as it is.
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        const int width = qMin(text.width(), sizeHint().width() - 2);
        option.rect = QRect(0, 0, width + 2, height());
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void PkLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressInside = true;
    update();
}

void PkLink::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != m_pressInside) {
        m_pressInside = inside;
        update();
    }
}

void PkLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Letting go outside the link takes the click back, as with a button.
    const bool inside = rect().contains(event->position().toPoint());
    m_pressed = false;
    m_pressInside = false;
    update();
    if (inside)
        open();
}

void PkLink::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() & ~Qt::KeypadModifier) {
            QWidget::keyPressEvent(event);
            return;
        }
        // held keys repeat; one press opens once
        if (!event->isAutoRepeat())
            open();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PkLink::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PkLink::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void PkLink::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void PkLink::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

} // namespace zykgen
