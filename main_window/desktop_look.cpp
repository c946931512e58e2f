#include "desktop_look.h"

#include "accessibility.h"
#include "design_font.h"
#include "pklink.h"
#include "version.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace zykgen {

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
    installAccessibility();
}

} // namespace zykgen
