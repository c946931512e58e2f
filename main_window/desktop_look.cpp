#include "desktop_look.h"

#include "accessibility.h"
#include "design_font.h"
#include "picture_box.h"
#include "pklink.h"
#include "version.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTextEdit>
#include <QTranslator>

#include <algorithm>

namespace zykgen {

namespace {

// What a text field would insert: a printable character or a tab.
bool typesText(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.isPrint() || c == QLatin1Char('\t'); });
}

// As on Windows, Alt with a key never types into a text field. Qt takes
// Alt+letter as text once no access key of the window has it, so Alt+G in
// the order form would put a "g" into what gets printed.
class AltKeysDoNotType : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Alt is AltGr on Windows, which types @, € and the like. Keys
        // that type nothing pass: Alt+Backspace is Undo in a Windows edit.
        if (!(key->modifiers() & Qt::AltModifier) || (key->modifiers() & Qt::ControlModifier)
            || !typesText(key->text()))
            return false;
        const auto *combo = qobject_cast<QComboBox *>(target);
        return qobject_cast<QLineEdit *>(target) || qobject_cast<QPlainTextEdit *>(target)
               || qobject_cast<QTextEdit *>(target) || (combo && combo->isEditable());
    }
};

} // namespace

void applyDesktopLook(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("example.quorvin.zykgen"));
    QApplication::setApplicationVersion(QLatin1String(kVersion));
    QApplication::setDesktopFileName(QStringLiteral("example.quorvin.zykgen"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Parented to the application, so it lives exactly as long.
    auto *qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);

    // Frames with their caption in the border line, sunken fields, raised
    // buttons: the look the layout was made for, on Windows too (Qt's default
    // there, the "windowsvista" plug-in, draws flat fields and wider combos).
    if (QStyle *classic = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(classic);
    // The windows' own face, so that prompts and message boxes look part of them.
    QApplication::setFont(designFont(Face::MsSansSerif, 8.25));
    installPkLinkAccessibility();
    installPictureBoxAccessibility();
    installAccessibility();
    app.installEventFilter(new AltKeysDoNotType(&app));
}

} // namespace zykgen
