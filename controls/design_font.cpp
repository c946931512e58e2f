#include "design_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace zykgen {

namespace {

// The faces of the list this system has, in the list's order. Qt meets a
// face it lacks by sorting every installed font for a stand-in, which costs
// more than half a millisecond of start-up per face, only to end at the
// next face of the list. With none installed the whole list stays, and Qt
// finds its stand-in as before.
QStringList installed(const QStringList &faces)
{
    const QStringList present = QFontDatabase::families();
    QStringList found;
    for (const QString &face : faces) {
        if (present.contains(face, Qt::CaseInsensitive))
            found << face;
    }
    return found.isEmpty() ? faces : found;
}

} // namespace

QFont designFont(Face face, qreal points, bool bold, bool italic)
{
    QFont font;
    switch (face) {
    case Face::Arial:
        font.setFamilies(installed({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}));
        font.setStyleHint(QFont::SansSerif);
        break;
    case Face::MsSansSerif:
        // The bitmap face is gone from current systems; its TrueType heir
        // and Liberation Sans share its proportions.
        font.setFamilies(installed({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                                    QStringLiteral("Arial")}));
        font.setStyleHint(QFont::SansSerif);
        break;
    case Face::CourierNew:
        font.setFamilies(installed({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}));
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        break;
    }
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace zykgen
