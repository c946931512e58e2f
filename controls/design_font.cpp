#include "design_font.h"

#include <QStringList>

namespace zykgen {

QFont designFont(Face face, qreal points, bool bold, bool italic)
{
    QFont font;
    switch (face) {
    case Face::Arial:
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
        font.setStyleHint(QFont::SansSerif);
        break;
    case Face::MsSansSerif:
        // The bitmap face is gone from current systems; its TrueType heir
        // and Liberation Sans share its proportions.
        font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Arial")});
        font.setStyleHint(QFont::SansSerif);
        break;
    case Face::CourierNew:
        font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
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
