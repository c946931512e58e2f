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

// Asking Qt for the installed families copies and sorts all of them, and
// every window and printout asks for its fonts many times: the lists are
// made once, on first use. zykgen adds no fonts of its own while it runs.
const QStringList &families(Face face)
{
    static const QStringList arial = installed({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    // The bitmap face is gone from current systems; its TrueType heir and
    // Liberation Sans share its proportions.
    static const QStringList msSansSerif = installed(
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    static const QStringList courierNew = installed({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    switch (face) {
    case Face::Arial:
        return arial;
    case Face::MsSansSerif:
        return msSansSerif;
    case Face::CourierNew:
        break;
    }
    return courierNew;
}

} // namespace

QFont designFont(Face face, qreal points, bool bold, bool italic)
{
    QFont font;
    font.setFamilies(families(face));
    switch (face) {
    case Face::Arial:
    case Face::MsSansSerif:
        font.setStyleHint(QFont::SansSerif);
        break;
    case Face::CourierNew:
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
