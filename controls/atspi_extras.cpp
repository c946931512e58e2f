/*
 * Adds the AT-SPI Hyperlink and Image interfaces to the accessibles that Qt's accessibility bridge
 * puts on the bus. It takes the place of the virtual object Qt registered at the accessible path
 * on the "a11y" connection, and keeps Qt's object as m_qt to hand on to. A message is answered
 * here only if its path names a valid accessible and it asks about one of the added interfaces,
 * their properties, or GetInterfaces. Every other message goes to Qt's object, and introspection
 * appends XML for the added interfaces to Qt's own. installAtSpiExtras registers the (so) type and
 * an activation observer, and the swap itself runs from the event loop once accessibility is on.
 */
#include "atspi_extras.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QRect>
#include <QRegularExpression>
#include <QVariantMap>

namespace zykgen {
namespace {

// Qt's bridge names its connection to the accessibility bus so, and puts
// every accessible below this path: the root, or the accessible's id.
const QString kConnectionName = QStringLiteral("a11y");
const QString kAccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// answerHyperlink's GetObject gives this path for any anchor index other than 0.
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kHyperlink = QStringLiteral("org.a11y.atspi.Hyperlink");
const QString kImage = QStringLiteral("org.a11y.atspi.Image");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The coordinate kinds as AT-SPI numbers them; answerImage refuses any other value and leaves the
// message to Qt.
constexpr uint kCoordScreen = 0;
constexpr uint kCoordWindow = 1;
constexpr uint kCoordParent = 2;

// An object on the bus as AT-SPI names it: (so).
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

// These operators, registered by qDBusRegisterMetaType, marshal the struct as (so): service first,
// then path, in the same order both ways.
QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace zykgen

// Needed so that QVariant::fromValue can carry an ObjectReference into a reply; the macro must
// stand at global scope.
Q_DECLARE_METATYPE(zykgen::ObjectReference)

namespace zykgen {
namespace {

// Turns a bus path into a live accessible. The root path gives the application's accessible, and a
// path below kAccessiblePath has its tail read as a numeric id, so ".../accessible/42" looks up id
// 42. A tail that is no number, any other path, or an invalid interface gives nullptr, and the
// message then goes to Qt.
QAccessibleInterface *accessibleAt(const QString &path)
{
    QAccessibleInterface *accessible = nullptr;
    if (path == kRootPath) {
        accessible = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    } else if (path.startsWith(kAccessiblePath + QLatin1Char('/'))) {
        bool ok = false;
        // The + 1 skips the slash after kAccessiblePath.
        const QAccessible::Id id = path.mid(kAccessiblePath.size() + 1).toUInt(&ok);
        if (ok)
            accessible = QAccessible::accessibleInterface(id);
    }
    return accessible && accessible->isValid() ? accessible : nullptr;
}

// The top-left corner that coordType measures from, on the screen.
QPoint originFor(QAccessibleInterface *accessible, uint coordType)
{
    // Screen coordinates (0) leave towards null, so the origin is (0,0) and positions stay screen
    // positions.
    QAccessibleInterface *towards = nullptr;
    if (coordType == kCoordParent) {
        towards = accessible->parent();
    } else if (coordType == kCoordWindow) {
        // The top-level window: the last ancestor below the application.
        for (QAccessibleInterface *up = accessible->parent(); up && up->role() != QAccessible::Application;
             up = up->parent())
            towards = up;
    }
    // With no window found, or a parent that is the application itself, the origin is (0,0).
    return towards && towards->role() != QAccessible::Application ? towards->rect().topLeft() : QPoint();
}

// Callers have already checked with ourInterfaces that the accessible has the interface, since
// link and image are used without a null test. An unknown name gives an invalid QVariant, which
// answer takes as a reason to pass the message on.
QVariant propertyValue(QAccessibleInterface *accessible, const QString &interface, const QString &name)
{
    if (interface == kHyperlink) {
        QAccessibleHyperlinkInterface *link = accessible->hyperlinkInterface();
        // AT-SPI's description says n, but libatspi reads an i and
        // gives -1 for anything else.
        if (name == QLatin1String("NAnchors"))
            return 1;
        if (name == QLatin1String("StartIndex"))
            return link->startIndex();
        if (name == QLatin1String("EndIndex"))
            return link->endIndex();
    } else {
        QAccessibleImageInterface *image = accessible->imageInterface();
        if (name == QLatin1String("ImageDescription"))
            return image->imageDescription();
        if (name == QLatin1String("ImageLocale"))
            return QStringLiteral("de_DE");
    }
    return {};
}

// The lists are static, so the reference stays valid. Any interface other than Hyperlink gets the
// image list; callers pass only these two.
const QStringList &propertyNames(const QString &interface)
{
    static const QStringList link{QStringLiteral("NAnchors"), QStringLiteral("StartIndex"),
                                  QStringLiteral("EndIndex")};
    static const QStringList image{QStringLiteral("ImageDescription"), QStringLiteral("ImageLocale")};
    return interface == kHyperlink ? link : image;
}

// The interfaces of ours that accessible has.
QStringList ourInterfaces(QAccessibleInterface *accessible)
{
    // Hyperlink before Image; introspect and answerInterfaces both append in this order.
    QStringList ours;
    if (accessible->hyperlinkInterface())
        ours << kHyperlink;
    if (accessible->imageInterface())
        ours << kImage;
    return ours;
}

// Appended to Qt's introspection XML. The property types here must match what propertyValue
// returns: ints for the link, strings for the image.
const char kHyperlinkIntrospection[] =
    "  <interface name=\"org.a11y.atspi.Hyperlink\">\n"
    "    <property name=\"NAnchors\" type=\"i\" access=\"read\"/>\n"
    "    <property name=\"StartIndex\" type=\"i\" access=\"read\"/>\n"
    "    <property name=\"EndIndex\" type=\"i\" access=\"read\"/>\n"
    "    <method name=\"GetObject\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"i\"/>\n"
    "      <arg direction=\"out\" type=\"(so)\"/>\n"
    "    </method>\n"
    "    <method name=\"GetURI\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"i\"/>\n"
    "      <arg direction=\"out\" type=\"s\"/>\n"
    "    </method>\n"
    "    <method name=\"IsValid\">\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "  </interface>\n";

const char kImageIntrospection[] =
    "  <interface name=\"org.a11y.atspi.Image\">\n"
    "    <property name=\"ImageDescription\" type=\"s\" access=\"read\"/>\n"
    "    <property name=\"ImageLocale\" type=\"s\" access=\"read\"/>\n"
    "    <method name=\"GetImageExtents\">\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coordType\"/>\n"
    "      <arg direction=\"out\" type=\"(iiii)\"/>\n"
    "    </method>\n"
    "    <method name=\"GetImagePosition\">\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coordType\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"x\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"y\"/>\n"
    "    </method>\n"
    "    <method name=\"GetImageSize\">\n"
    "      <arg direction=\"out\" type=\"i\" name=\"width\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"height\"/>\n"
    "    </method>\n"
    "  </interface>\n";

// Stands at Qt's place on the bus and passes on all but what it adds.
class AtSpiExtras : public QDBusVirtualObject {
public:
    // Qt's bridge becomes the parent, so this object is deleted with it, and the QPointer m_qt
    // turns null if the bridge goes first.
    explicit AtSpiExtras(QDBusVirtualObject *qtBridge)
        : QDBusVirtualObject(qtBridge)
        , m_qt(qtBridge)
    {
    }

    QString introspect(const QString &path) const override
    {
        // Qt's description first, our interfaces after it; with Qt's object gone, only ours
        // remain.
        QString xml = m_qt ? m_qt->introspect(path) : QString();
        if (QAccessibleInterface *accessible = accessibleAt(path)) {
            for (const QString &interface : ourInterfaces(accessible))
                xml += QLatin1String(interface == kHyperlink ? kHyperlinkIntrospection : kImageIntrospection);
        }
        return xml;
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // A path that names no valid accessible goes straight to Qt.
        if (QAccessibleInterface *accessible = accessibleAt(message.path())) {
            if (answer(accessible, message, connection))
                return true;
        }
        // If Qt's object is gone, the message counts as unhandled.
        return m_qt && m_qt->handleMessage(message, connection);
    }

private:
    // True only once a reply has been sent; false hands the message to Qt's object.
    bool answer(QAccessibleInterface *accessible, const QDBusMessage &message, const QDBusConnection &connection)
    {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (message.interface() == kAccessible && member == QLatin1String("GetInterfaces"))
            return answerInterfaces(accessible, message, connection);

        // Properties are asked through their interface's name.
        const QString interface = message.interface() == kProperties && !arguments.isEmpty()
            ? arguments.at(0).toString()
            : message.interface();
        // Everything of Qt's own passes on without a further look.
        if ((interface != kHyperlink && interface != kImage) || !ourInterfaces(accessible).contains(interface))
            return false;
        // Get needs exactly the interface and the property name; Set and other Properties calls go
        // to Qt.
        if (message.interface() == kProperties) {
            if (member == QLatin1String("Get") && arguments.size() == 2) {
                const QVariant value = propertyValue(accessible, interface, arguments.at(1).toString());
                if (!value.isValid())
                    return false;
                // Properties.Get answers with a variant, hence the QDBusVariant wrapper.
                return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            }
            // Each name in propertyNames is one that propertyValue knows, so every entry in the
            // map is valid.
            if (member == QLatin1String("GetAll")) {
                QVariantMap all;
                for (const QString &name : propertyNames(interface))
                    all.insert(name, propertyValue(accessible, interface, name));
                return connection.send(message.createReply(all));
            }
            return false;
        }

        // By now interface is one of the two that the accessible has.
        return interface == kHyperlink ? answerHyperlink(accessible, message, connection)
                                       : answerImage(accessible, message, connection);
    }

    // Qt's own list, as its description of the object tells it, and ours.
    bool answerInterfaces(QAccessibleInterface *accessible, const QDBusMessage &message,
                          const QDBusConnection &connection)
    {
        const QStringList ours = ourInterfaces(accessible);
        if (!m_qt || ours.isEmpty())
            return false;
        // Picks the interface names out of Qt's introspection: <interface
        // name="org.a11y.atspi.Text" gives org.a11y.atspi.Text. The org.a11y.atspi prefix leaves
        // out the freedesktop DBus interfaces.
        static const QRegularExpression named(QStringLiteral("<interface name=\"(org\\.a11y\\.atspi\\.[A-Za-z]+)\""));
        QStringList interfaces;
        for (const auto &match : named.globalMatch(m_qt->introspect(message.path())))
            interfaces << match.captured(1);
        // Without Accessible in Qt's description, the list is not extended and Qt answers instead.
        if (!interfaces.contains(kAccessible))
            return false;
        return connection.send(message.createReply(interfaces + ours));
    }

    bool answerHyperlink(QAccessibleInterface *accessible, const QDBusMessage &message,
                         const QDBusConnection &connection)
    {
        const QString member = message.member();
        QAccessibleHyperlinkInterface *link = accessible->hyperlinkInterface();
        if (member == QLatin1String("IsValid"))
            return connection.send(message.createReply(link->isValid()));
        // IsValid takes no argument, while GetURI and GetObject need exactly the anchor index.
        if (message.arguments().size() != 1)
            return false;
        // A link on its own has one anchor, itself.
        const bool first = message.arguments().at(0).toInt() == 0;
        if (member == QLatin1String("GetURI"))
            return connection.send(message.createReply(first ? link->anchorTarget() : QString()));
        if (member == QLatin1String("GetObject")) {
            // baseService is this connection's unique name, so the reference points back at the
            // same object on this bus.
            const ObjectReference reference{connection.baseService(),
                                            QDBusObjectPath(first ? message.path() : kNullPath)};
            return connection.send(message.createReply(QVariant::fromValue(reference)));
        }
        return false;
    }

    bool answerImage(QAccessibleInterface *accessible, const QDBusMessage &message,
                     const QDBusConnection &connection)
    {
        const QString member = message.member();
        QAccessibleImageInterface *image = accessible->imageInterface();
        // Takes no argument and returns width and height as two separate ints.
        if (member == QLatin1String("GetImageSize")) {
            const QSize size = image->imageSize();
            return connection.send(message.createReply(QVariantList{size.width(), size.height()}));
        }
        if (message.arguments().size() != 1)
            return false;
        const uint coordType = message.arguments().at(0).toUInt();
        if (coordType != kCoordScreen && coordType != kCoordWindow && coordType != kCoordParent)
            return false;
        // For example, an image at screen (300,200) in a window whose corner is at (100,50) gives
        // (200,150) for window coordinates.
        const QPoint at = image->imagePosition() - originFor(accessible, coordType);
        if (member == QLatin1String("GetImagePosition"))
            return connection.send(message.createReply(QVariantList{at.x(), at.y()}));
        if (member == QLatin1String("GetImageExtents"))
            return connection.send(message.createReply(QVariant::fromValue(QRect(at, image->imageSize()))));
        return false;
    }

    QPointer<QDBusVirtualObject> m_qt;
};

// Once Qt's bridge has its object on the bus, ours takes that place.
void standInFrontOfBridge()
{
    // The connection Qt's bridge opened; if it is not connected, nothing changes.
    QDBusConnection bus(kConnectionName);
    if (!bus.isConnected())
        return;
    QObject *registered = bus.objectRegisteredAt(kAccessiblePath);
    auto *qtBridge = qobject_cast<QDBusVirtualObject *>(registered);
    // The dynamic_cast keeps a later activation from wrapping our own object a second time.
    if (!qtBridge || dynamic_cast<AtSpiExtras *>(qtBridge))
        return;
    auto *extras = new AtSpiExtras(qtBridge);
    // Qt's object has to leave the path before ours can be registered there. If registration
    // fails, Qt's object goes back so that accessibility keeps working.
    bus.unregisterObject(kAccessiblePath, QDBusConnection::UnregisterNode);
    if (!bus.registerVirtualObject(kAccessiblePath, extras, QDBusConnection::SubPath)) {
        delete extras;
        bus.registerVirtualObject(kAccessiblePath, qtBridge, QDBusConnection::SubPath);
    }
}

// Qt's bridge registers its object right after it tells that accessibility
// is on, so ours follows from the event loop.
class ActivationWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        // Queued, so that it runs after Qt's own handler has registered its object.
        if (active)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &standInFrontOfBridge, Qt::QueuedConnection);
    }
};

} // namespace

void installAtSpiExtras()
{
    // Static, because the observer must outlive its registration.
    static ActivationWatch watch;
    // Later calls do nothing, so the observer is installed once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qDBusRegisterMetaType<ObjectReference>();
    QAccessible::installActivationObserver(&watch);
    // Covers accessibility that was already on before the observer was installed.
    watch.accessibilityActiveChanged(QAccessible::isActive());
}

} // namespace zykgen
