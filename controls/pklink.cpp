/*
 * PkLink is a button drawn as a bold text link. QAbstractButton supplies clicks, Space and the
 * down state, and its clicked signal is turned into linkActivated carrying the current href. Each
 * paint takes the caption colour from state(), which reads the down flag, the hover and the mouse
 * buttons, and then draws a focus rectangle sized to the caption. The href also serves as the
 * tooltip and, for screen readers, as the link's value and target. Once installPkLinkAccessibility
 * has run, a PkLink is presented as a Link whose press action clicks it while it is enabled.
 */
#include "pklink.h"

#include "design_font.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace zykgen {

namespace {

// Screen readers should announce a link, not a text or a button, and be
// able to follow it.
class PkLinkAccessible : public QAccessibleWidget, public QAccessibleHyperlinkInterface {
public:
    explicit PkLinkAccessible(PkLink *link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::HyperlinkInterface)
            return static_cast<QAccessibleHyperlinkInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The link stands on its own: its caption is its one anchor.
    QString anchor() const override { return static_cast<PkLink *>(widget())->caption(); }
    QString anchorTarget() const override { return static_cast<PkLink *>(widget())->href(); }
    int startIndex() const override { return 0; }
    int endIndex() const override { return int(anchor().size()); }
    bool isValid() const override { return QAccessibleWidget::isValid(); }

    QString text(QAccessible::Text t) const override
    {
        auto *link = static_cast<PkLink *>(widget());
        switch (t) {
        case QAccessible::Name:
            // An accessible name set by the owner wins; without one, the caption names the link.
            return link->accessibleName().isEmpty() ? link->caption() : link->accessibleName();
        case QAccessible::Value:
            return link->href();
        case QAccessible::Description:
            // The address is the value already; said twice it is noise.
            return QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        // Press is listed ahead of the actions the base class offers.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        // Press on a disabled link falls through to QAccessibleWidget::doAction, just as every
        // other action name does.
        if (actionName == pressAction() && widget()->isEnabled())
            static_cast<PkLink *>(widget())->click();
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

void installPkLinkAccessibility()
{
    QAccessible::installFactory(pkLinkAccessibleFactory);
}

PkLink::PkLink(const QString &caption, const QString &href, QWidget *parent)
    : QAbstractButton(parent)
    , m_caption(caption)
    , m_href(href)
{
    // An 8.25-point bold sans serif, with Liberation Sans or Arial standing in where Microsoft
    // Sans Serif is missing.
    setFont(designFont(Face::MsSansSerif, 8.25, true));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // WA_Hover has Qt repaint the widget when the pointer enters or leaves, so the hover colour
    // appears and disappears.
    setAttribute(Qt::WA_Hover);
    // A label's ground, not a button's face.
    setBackgroundRole(QPalette::Window);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Auto-fill paints the white ground before paintEvent runs, which itself fills nothing.
    setAutoFillBackground(true);
    setToolTip(href);
    // The lambda reads m_href at the moment of the click, so a later setHref changes what is
    // emitted.
    connect(this, &QAbstractButton::clicked, this, [this] { emit linkActivated(m_href); });
}

void PkLink::setCaption(const QString &caption)
{
    m_caption = caption;
    // The caption's width sets sizeHint, so layouts must hear of the change; setHref changes
    // nothing drawn and needs neither call.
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
    // isDown covers a mouse press still over the link as well as a held Space key.
    if (isDown())
        return State::Active;
    // Held down and dragged off: neither active nor hovered.
    if (underMouse() && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return State::Hover;
    return State::Normal;
}

QRgb PkLink::colorFor(State state)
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
    // Example: an italic caption that advances 60 pixels but whose ink is 62 wide gets a width of
    // 62, and a hint of 64 once the focus margins are added.
    const int width = qMax(metrics.horizontalAdvance(m_caption), metrics.boundingRect(m_caption).width());
    return QSize(width + 2, metrics.height());
}

QSize PkLink::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout cannot cut the caption short.
    return sizeHint();
}

void PkLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(QColor(colorFor(state())));
    const QRect text = captionRect();
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The rectangle hugs the caption, not the widget. In a widget 100 wide with a hint of 64,
        // the width is min(98, 62) = 62, and the rectangle is 64 wide with its margins.
        const int width = qMin(text.width(), sizeHint().width() - 2);
        option.rect = QRect(0, 0, width + 2, height());
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void PkLink::keyPressEvent(QKeyEvent *event)
{
    // Space comes with the button; Enter follows a link as well.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which is allowed; with any other modifier, the key goes
    // to the base class.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // A repeat is accepted but does not click, so holding Enter follows the link only once.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace zykgen
