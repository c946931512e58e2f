/*
 * Puts an object of its own in front of the AT-SPI object that Qt registers on the accessibility
 * bus connection. Every call to an accessible path now comes here first. Each method call is
 * checked against the object's introspection listing (interface, method and argument signature)
 * before it may reach Qt's object. A few calls are answered here: GetInterfaces, some Text,
 * EditableText and Value calls, Properties, and Hyperlink and Image where Qt lists neither.
 * installAtSpiExtras only arms an activation observer; the swap happens from the event loop once
 * accessibility turns on, and m_qt keeps the wrapped object for everything passed on.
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
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QRegularExpression>
#include <QVariantMap>
#include <QXmlStreamReader>

#include <cmath>

namespace zykgen {
namespace {

// Qt's bridge names its connection to the accessibility bus so, and puts
// every accessible below this path: the root, or the accessible's id.
const QString kConnectionName = QStringLiteral("a11y");
// Registered with SubPath, so every path below it reaches the one object; accessibleAt reads the
// accessible's id from the segment after this prefix.
const QString kAccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// What GetObject returns for any anchor other than 0.
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

// These are compared exactly with a message's interface and with the names in the introspection
// XML.
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kHyperlink = QStringLiteral("org.a11y.atspi.Hyperlink");
const QString kImage = QStringLiteral("org.a11y.atspi.Image");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kApplication = QStringLiteral("org.a11y.atspi.Application");
const QString kValue = QStringLiteral("org.a11y.atspi.Value");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");

// Coordinate types as AT-SPI numbers them; GetRangeExtents and the image calls refuse any other
// value with InvalidArgs.
constexpr uint kCoordScreen = 0;
constexpr uint kCoordWindow = 1;
constexpr uint kCoordParent = 2;

// An object on the bus as AT-SPI names it: (so).
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

// Written as a struct, so a reference goes out as (so), the type kHyperlinkIntrospection lists for
// GetObject's reply.
QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType needs both directions, even though only the writing one is used here.
const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace
} // namespace zykgen

// Declared at global scope so QVariant::fromValue can wrap a reference for the GetObject reply.
Q_DECLARE_METATYPE(zykgen::ObjectReference)

namespace zykgen {
namespace {

// Maps a bus path to its accessible. For example, ".../accessible/42" gives "42", which becomes id
// 42. A tail that is not a plain number, such as "42/x", fails toUInt and gives null, as does the
// bare prefix without a slash.
QAccessibleInterface *accessibleAt(const QString &path)
{
    QAccessibleInterface *accessible = nullptr;
    if (path == kRootPath) {
        accessible = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    } else if (path.startsWith(kAccessiblePath + QLatin1Char('/'))) {
        bool ok = false;
        const QAccessible::Id id = path.mid(kAccessiblePath.size() + 1).toUInt(&ok);
        if (ok)
            accessible = QAccessible::accessibleInterface(id);
    }
    // Callers treat null as "no object here" and reply UnknownObject, so an id whose accessible
    // has gone invalid is never used.
    return accessible && accessible->isValid() ? accessible : nullptr;
}

// The top-left corner that coordType measures from, on the screen.
QPoint originFor(QAccessibleInterface *accessible, uint coordType)
{
    // For screen coordinates, towards stays null and the origin is (0,0).
    QAccessibleInterface *towards = nullptr;
    if (coordType == kCoordParent) {
        towards = accessible->parent();
    } else if (coordType == kCoordWindow) {
        // The top-level window: the last ancestor below the application.
        for (QAccessibleInterface *up = accessible->parent(); up && up->role() != QAccessible::Application;
             up = up->parent())
            towards = up;
    }
    // A parent or window that is the application itself also yields (0,0), so such offsets stay
    // screen coordinates. Example: a window at (100,50) and a character at (130,70) give (30,20)
    // in window coordinates.
    return towards && towards->role() != QAccessible::Application ? towards->rect().topLeft() : QPoint();
}

QVariant propertyValue(QAccessibleInterface *accessible, const QString &interface, const QString &name)
{
    // Only reached for one of our interfaces that oursAt found at the object, so link or image is
    // non-null here. Names are checked against the listing first, so the final empty value is only
    // for a listed name with no case below.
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

// The interfaces of ours that accessible has.
QStringList ourInterfaces(QAccessibleInterface *accessible)
{
    // Hyperlink comes before Image; introspect and answerInterfaces add them in this order.
    QStringList ours;
    if (accessible->hyperlinkInterface())
        ours << kHyperlink;
    if (accessible->imageInterface())
        ours << kImage;
    return ours;
}

// Spliced in right after the opening tag of the Accessible interface. That lets the signature
// check in handleMessage pass GetInterfaces calls, which take no arguments.
const char kGetInterfacesIntrospection[] = "    <method name=\"GetInterfaces\">\n"
                                           "      <arg direction=\"out\" type=\"as\"/>\n"
                                           "    </method>\n";

// The in-arguments here set what handleMessage demands: GetObject and GetURI take one i, IsValid
// takes none. All three properties are read-only, so Set on them is refused.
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

// GetImageExtents and GetImagePosition take one u (the coordinate type); GetImageSize takes
// nothing. Both properties are read-only.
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

// What an object's description lists: per interface, the arguments each
// method takes (their signature) and each property's type and access.
struct Listing {
    // Interface, then method, then its in-arguments' types joined in order. For example,
    // GetObject's in i and out (so) give "i". A method without in-arguments maps to "".
    QHash<QString, QHash<QString, QString>> methods;
    // Interface, then property name, then its D-Bus type.
    QHash<QString, QHash<QString, QString>> properties;
    // True where the access attribute contains "write", so both "write" and "readwrite" count.
    QHash<QString, QHash<QString, bool>> writable;
};

Listing listingOf(const QString &introspection)
{
    Listing listing;
    // Wrapped in one root element so the interface fragments and the fragments appended by
    // introspect parse as a single document.
    QXmlStreamReader xml(QLatin1String("<node>") + introspection + QLatin1String("</node>"));
    QString interface;
    QString method;
    while (!xml.atEnd()) {
        xml.readNext();
        // The method is forgotten at its end tag, so the args of a following signal are not
        // counted into the previous method's signature.
        if (xml.isEndElement() && xml.name() == QLatin1String("method"))
            method.clear();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (xml.name() == QLatin1String("interface")) {
            interface = name;
            // Touching the hashes records the interface even when it has no methods or properties,
            // so contains() later finds it.
            listing.methods[interface];
            listing.properties[interface];
        } else if (xml.name() == QLatin1String("method")) {
            method = name;
            listing.methods[interface][method];
        } else if (xml.name() == QLatin1String("arg") && !method.isEmpty()
                   && attributes.value(QLatin1String("direction")) != QLatin1String("out")) {
            listing.methods[interface][method] += attributes.value(QLatin1String("type")).toString();
        } else if (xml.name() == QLatin1String("property")) {
            listing.properties[interface][name] = attributes.value(QLatin1String("type")).toString();
            listing.writable[interface][name] =
                attributes.value(QLatin1String("access")).contains(QLatin1String("write"));
        }
    }
    return listing;
}

// The D-Bus type a variant goes over the bus as.
QString signatureOf(const QVariant &value)
{
    // A value that arrived still marshalled carries its own signature. For any other value the
    // type is looked up, and an unknown type gives "". That never equals a listed type, so Set
    // answers InvalidArgs.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    const char *signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature ? QString::fromLatin1(signature) : QString();
}

bool sendError(const QDBusMessage &message, const QDBusConnection &connection, QDBusError::ErrorType type,
               const QString &text)
{
    // Returns true so callers can return it directly: the message counts as handled, and QtDBus
    // sends nothing further.
    connection.send(message.createErrorReply(type, text));
    return true;
}

// Stands at Qt's place on the bus and passes on all but what it adds.
class AtSpiExtras : public QDBusVirtualObject {
public:
    // The wrapped object becomes this one's parent. m_qt is a guarded pointer, so it reads null
    // once that object is gone, and the methods below check for that.
    explicit AtSpiExtras(QDBusVirtualObject *qtBridge)
        : QDBusVirtualObject(qtBridge)
        , m_qt(qtBridge)
    {
    }

    QString introspect(const QString &path) const override
    {
        // Without a wrapped object the description starts empty; handleMessage then refuses
        // everything except Introspect.
        QString xml = m_qt ? m_qt->introspect(path) : QString();
        // Qt's bridge answers GetInterfaces, which readers ask first, but
        // does not list it.
        static const QString accessibleStart = QStringLiteral("<interface name=\"org.a11y.atspi.Accessible\">\n");
        // The search is for the exact opening tag, newline included. If the XML is formatted
        // differently, nothing is inserted.
        const qsizetype at = xml.indexOf(accessibleStart);
        if (at >= 0 && !xml.contains(QLatin1String("\"GetInterfaces\"")))
            xml.insert(at + accessibleStart.size(), QLatin1String(kGetInterfacesIntrospection));
        // Appended after Qt's own interfaces. handleMessage rebuilds its Listing from this text,
        // so anything added here becomes callable.
        if (QAccessibleInterface *accessible = accessibleAt(path)) {
            for (const QString &interface : oursAt(accessible, path))
                xml += QLatin1String(interface == kHyperlink ? kHyperlinkIntrospection : kImageIntrospection);
        }
        return xml;
    }

    // Qt's bridge takes a message's arguments as they should be, without a
    // look (one too few ends the program), and leaves some questions
    // without an answer. So a message reaches it only as its object lists
    // it, with exactly the arguments listed, and what it does not answer
    // well is answered here.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Signals and replies are left to QtDBus.
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString interface = message.interface();
        const QString member = message.member();
        // QtDBus describes the object from introspect().
        if (member == QLatin1String("Introspect") && (interface.isEmpty() || interface == kIntrospectable)) {
            if (!message.signature().isEmpty())
                return sendError(message, connection, QDBusError::InvalidArgs,
                                 QStringLiteral("Introspect takes no arguments"));
            // Returning false lets QtDBus answer Introspect itself, from introspect() above.
            return false;
        }
        QAccessibleInterface *accessible = accessibleAt(message.path());
        if (!accessible || !m_qt)
            return sendError(message, connection, QDBusError::UnknownObject,
                             QStringLiteral("No accessible object at %1").arg(message.path()));
        // Built anew on every call, from the full description including our additions.
        const Listing listing = listingOf(introspect(message.path()));
        // Properties is checked separately, against fixed signatures, before the per-interface
        // listing is used.
        if (interface == kProperties)
            return answerProperty(accessible, listing, message, connection);
        if (!listing.methods.contains(interface))
            return sendError(message, connection, QDBusError::UnknownInterface,
                             QStringLiteral("No interface '%1' at %2").arg(interface, message.path()));
        const auto method = listing.methods.value(interface).constFind(member);
        if (method == listing.methods.value(interface).constEnd())
            return sendError(message, connection, QDBusError::UnknownMethod,
                             QStringLiteral("No method %1.%2").arg(interface, member));
        // An exact match, so both too few arguments and wrong types stop here. Example: GetURI
        // sent with (u) gets "org.a11y.atspi.Hyperlink.GetURI takes (i), not (u)".
        if (message.signature() != *method)
            return sendError(
                message, connection, QDBusError::InvalidArgs,
                QStringLiteral("%1.%2 takes (%3), not (%4)").arg(interface, member, *method, message.signature()));
        // Our answers come first; false means the call passes on.
        if (answer(accessible, message, connection))
            return true;
        // If the wrapped object does not handle the call either, the caller still gets a Failed
        // error instead of waiting.
        return m_qt->handleMessage(message, connection)
            || sendError(message, connection, QDBusError::Failed, QStringLiteral("No answer to %1").arg(member));
    }

private:
    // Our interfaces that Qt's bridge does not serve itself at path (newer Qt
    // versions may): where it does, its own answers stand.
    QStringList oursAt(QAccessibleInterface *accessible, const QString &path) const
    {
        // Nothing to remove when we add nothing, or when no wrapped object is left to compare
        // with.
        QStringList ours = ourInterfaces(accessible);
        if (ours.isEmpty() || !m_qt)
            return ours;
        const QString qtListing = m_qt->introspect(path);
        ours.removeIf([&qtListing](const QString &interface) {
            // Matched on the literal opening-tag text, so it depends on that exact attribute form.
            return qtListing.contains(QStringLiteral("<interface name=\"%1\"").arg(interface));
        });
        return ours;
    }

    // The calls answered here, their arguments already checked.
    bool answer(QAccessibleInterface *accessible, const QDBusMessage &message, const QDBusConnection &connection)
    {
        // The Text and EditableText handlers return false for members they do not take, and those
        // members go on to Qt.
        const QString interface = message.interface();
        const QString member = message.member();
        if (interface == kAccessible && member == QLatin1String("GetInterfaces"))
            return answerInterfaces(accessible, message, connection);
        if (interface == kText)
            return answerText(accessible, message, connection);
        if (interface == kEditableText)
            return answerEditableText(accessible, message, connection);
        // Qt's bridge lists this method but reads its value as the third
        // argument of a Properties.Set.
        if (interface == kValue && member == QLatin1String("SetCurrentValue"))
            return answerSetValue(accessible, message.arguments().at(0).toDouble(), message, connection);
        // Hyperlink and Image calls are answered here only where they are ours; where Qt lists
        // them, Qt answers.
        if (!oursAt(accessible, message.path()).contains(interface))
            return false;
        // oursAt yields only these two interfaces, so anything else has returned above.
        return interface == kHyperlink ? answerHyperlink(accessible, message, connection)
                                       : answerImage(accessible, message, connection);
    }

    // Properties as the object lists them. Qt's bridge reads a second
    // argument whatever the call, so GetAll never reaches it: the values
    // come one by one from Get, asked of ourselves.
    bool answerProperty(QAccessibleInterface *accessible, const Listing &listing, const QDBusMessage &message,
                        const QDBusConnection &connection)
    {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        // Fixed, because Properties is handled without reference to the listing.
        static const QHash<QString, QString> signatures{{QStringLiteral("Get"), QStringLiteral("ss")},
                                                        {QStringLiteral("GetAll"), QStringLiteral("s")},
                                                        {QStringLiteral("Set"), QStringLiteral("ssv")}};
        if (!signatures.contains(member))
            return sendError(message, connection, QDBusError::UnknownMethod,
                             QStringLiteral("No method %1.%2").arg(kProperties, member));
        // Example: Get with just (s) is refused here, which also protects the reads of the second
        // argument below.
        if (message.signature() != signatures.value(member))
            return sendError(message, connection, QDBusError::InvalidArgs,
                             QStringLiteral("%1 takes (%2)").arg(member, signatures.value(member)));
        const QString interface = arguments.at(0).toString();
        // An interface counts as known even without properties; a Get on one of those ends at
        // UnknownProperty below.
        if (!listing.properties.contains(interface))
            return sendError(message, connection, QDBusError::UnknownInterface,
                             QStringLiteral("No interface '%1' at %2").arg(interface, message.path()));
        const QHash<QString, QString> properties = listing.properties.value(interface);
        if (member == QLatin1String("GetAll")) {
            QVariantMap all;
            for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
                // Each listed property is fetched with a blocking Get to this connection's own
                // name, waiting at most 1000 ms. A property whose Get fails, times out or returns
                // an unexpected shape is left out of the map; the whole GetAll does not fail.
                QDBusMessage get = QDBusMessage::createMethodCall(connection.baseService(), message.path(), kProperties,
                                                                  QStringLiteral("Get"));
                get << interface << property.key();
                const QDBusMessage reply = connection.call(get, QDBus::Block, 1000);
                if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
                    all.insert(property.key(), reply.arguments().at(0).value<QDBusVariant>().variant());
            }
            // The map goes out as a{sv}.
            return connection.send(message.createReply(all));
        }
        const QString name = arguments.at(1).toString();
        if (!properties.contains(name))
            return sendError(message, connection, QDBusError::UnknownProperty,
                             QStringLiteral("No property %1.%2").arg(interface, name));
        if (member == QLatin1String("Set")) {
            // Only properties listed with write access may be set.
            if (!listing.writable.value(interface).value(name))
                return sendError(message, connection, QDBusError::PropertyReadOnly,
                                 QStringLiteral("%1.%2 is read only").arg(interface, name));
            const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
            // Compared with the listed type. Example: setting Value.CurrentValue, listed as d,
            // with an int variant gives i and is refused.
            if (signatureOf(value) != properties.value(name))
                return sendError(message, connection, QDBusError::InvalidArgs,
                                 QStringLiteral("%1.%2 is of type %3").arg(interface, name, properties.value(name)));
            // Goes through the same checks as the SetCurrentValue method, so NaN and infinities
            // are refused here too.
            if (interface == kValue && name == QLatin1String("CurrentValue"))
                return answerSetValue(accessible, value.toDouble(), message, connection);
            // Qt's bridge takes the application's id without a word back.
            if (interface == kApplication && name == QLatin1String("Id")) {
                // Its result is not used; the reply below is sent whatever it does.
                m_qt->handleMessage(message, connection);
                return connection.send(message.createReply());
            }
        } else if (oursAt(accessible, message.path()).contains(interface)) {
            return connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(propertyValue(accessible, interface, name)))));
        }
        // Everything else, such as Get of Qt's properties or Set of other writable properties,
        // goes to Qt's object.
        return m_qt->handleMessage(message, connection)
            || sendError(message, connection, QDBusError::Failed, QStringLiteral("No answer to %1").arg(name));
    }

    // Text: what Qt's bridge leaves unanswered or answers only after a loop
    // over every offset a caller names.
    bool answerText(QAccessibleInterface *accessible, const QDBusMessage &message, const QDBusConnection &connection)
    {
        // Without a text interface, every Text call goes to Qt.
        QAccessibleTextInterface *text = accessible->textInterface();
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (!text)
            return false;
        if (member == QLatin1String("GetBoundedRanges"))
            return sendError(message, connection, QDBusError::NotSupported,
                             QStringLiteral("GetBoundedRanges is not supported"));
        if (member == QLatin1String("GetRangeExtents")) {
            // The arguments are start offset, end offset and coordinate type, in that order.
            const uint coordType = arguments.at(2).toUInt();
            if (coordType != kCoordScreen && coordType != kCoordWindow && coordType != kCoordParent)
                return sendError(message, connection, QDBusError::InvalidArgs,
                                 QStringLiteral("No coordinate type %1").arg(coordType));
            const int count = text->characterCount();
            // Example with 5 characters: start -3 becomes 0; an end of 99 becomes 5, and any
            // negative end also means 5. An end of 2 with a start of 4 becomes 4, an empty range.
            const int start = qBound(0, arguments.at(0).toInt(), count);
            const int end = arguments.at(1).toInt() < 0 ? count : qBound(start, arguments.at(1).toInt(), count);
            QRect range;
            // Union of the characters' rectangles; a null rectangle adds nothing.
            for (int offset = start; offset < end; ++offset)
                range |= text->characterRect(offset);
            // If no character gave a rectangle, the reply is (-1,-1,0,0). Otherwise the screen
            // rectangle is moved into the asked coordinates: a window at (100,50) turns
            // (130,70,40,16) into (30,20,40,16).
            if (range.isNull())
                range = QRect(-1, -1, 0, 0);
            else
                range.translate(-originFor(accessible, coordType));
            return connection.send(
                message.createReply(QVariantList{range.x(), range.y(), range.width(), range.height()}));
        }
        // Other Text members go to Qt.
        return false;
    }

    bool answerSetValue(QAccessibleInterface *accessible, double value, const QDBusMessage &message,
                        const QDBusConnection &connection)
    {
        QAccessibleValueInterface *valued = accessible->valueInterface();
        // No value interface means NotSupported, not a pass to Qt.
        if (!valued)
            return sendError(message, connection, QDBusError::NotSupported, QStringLiteral("No value here"));
        // Only finite values get through; no bounds are applied here.
        if (!std::isfinite(value))
            return sendError(message, connection, QDBusError::InvalidArgs,
                             QStringLiteral("Not a number: %1").arg(value));
        valued->setCurrentValue(value);
        return connection.send(message.createReply());
    }

    // InsertText: Qt's bridge makes the text as long as the caller says,
    // up to gigabytes.
    bool answerEditableText(QAccessibleInterface *accessible, const QDBusMessage &message,
                            const QDBusConnection &connection)
    {
        QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
        QAccessibleTextInterface *text = accessible->textInterface();
        // Only InsertText, and only on objects with both text interfaces; everything else goes to
        // Qt.
        if (message.member() != QLatin1String("InsertText") || !editable || !text)
            return false;
        const QVariantList arguments = message.arguments();
        const QString inserted = arguments.at(1).toString();
        // The arguments are position, text and length. Example: text "abc" with a length of
        // 1000000 inserts 3 characters; a negative length inserts none. A position past the end,
        // such as 99 in a 10-character text, becomes 10, an append.
        const int length = qBound(0, arguments.at(2).toInt(), int(inserted.size()));
        const int position = qBound(0, arguments.at(0).toInt(), text->characterCount());
        // A text that is not editable gets false back and stays unchanged.
        if (!(accessible->state().editable))
            return connection.send(message.createReply(false));
        editable->insertText(position, inserted.left(length));
        return connection.send(message.createReply(true));
    }

    // Qt's own list, as its description of the object tells it, and ours.
    bool answerInterfaces(QAccessibleInterface *accessible, const QDBusMessage &message,
                          const QDBusConnection &connection)
    {
        // When we add nothing, Qt's own answer stands.
        const QStringList ours = oursAt(accessible, message.path());
        if (!m_qt || ours.isEmpty())
            return false;
        static const QRegularExpression named(QStringLiteral("<interface name=\"(org\\.a11y\\.atspi\\.[A-Za-z]+)\""));
        QStringList interfaces;
        // Interface names are collected in the order the wrapped object's description gives them.
        for (const auto &match : named.globalMatch(m_qt->introspect(message.path())))
            interfaces << match.captured(1);
        // If the description does not name Accessible, the call is left to Qt.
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
        // A link on its own has one anchor, itself.
        const bool first = message.arguments().at(0).toInt() == 0;
        if (member == QLatin1String("GetURI"))
            return connection.send(message.createReply(first ? link->anchorTarget() : QString()));
        if (member == QLatin1String("GetObject")) {
            // Example: GetObject(0) at ".../accessible/42" gives this connection's name with that
            // same path; GetObject(1) gives the null path.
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
        // The size needs no coordinate type; the other two methods take one.
        if (member == QLatin1String("GetImageSize")) {
            const QSize size = image->imageSize();
            return connection.send(message.createReply(QVariantList{size.width(), size.height()}));
        }
        const uint coordType = message.arguments().at(0).toUInt();
        if (coordType != kCoordScreen && coordType != kCoordWindow && coordType != kCoordParent)
            return sendError(message, connection, QDBusError::InvalidArgs,
                             QStringLiteral("No coordinate type %1").arg(coordType));
        // The image's screen position minus the origin for the coordinate type, as in
        // GetRangeExtents.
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
    QDBusConnection bus(kConnectionName);
    // Without the named connection there is nothing to stand in front of.
    if (!bus.isConnected())
        return;
    QObject *registered = bus.objectRegisteredAt(kAccessiblePath);
    auto *qtBridge = qobject_cast<QDBusVirtualObject *>(registered);
    // Nothing happens if nothing is registered yet or the object is already ours, so a second
    // activation does not wrap twice.
    if (!qtBridge || dynamic_cast<AtSpiExtras *>(qtBridge))
        return;
    auto *extras = new AtSpiExtras(qtBridge);
    // The path must be free before ours can take it with SubPath. If registration fails, Qt's
    // object is put back and ours, not yet registered, is deleted.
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
        // Queued so the swap runs after the bridge has registered its object, not while it is
        // still reporting activation.
        if (active)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &standInFrontOfBridge, Qt::QueuedConnection);
    }
};

} // namespace

void installAtSpiExtras()
{
    // Function statics: the observer lives as long as the program, and the flag makes repeated
    // calls do nothing.
    static ActivationWatch watch;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Needed before any GetObject reply can marshal an ObjectReference.
    qDBusRegisterMetaType<ObjectReference>();
    QAccessible::installActivationObserver(&watch);
    // Called once with the current state, so if accessibility is already on, the swap is queued
    // now instead of waiting for a change.
    watch.accessibilityActiveChanged(QAccessible::isActive());
}

} // namespace zykgen
