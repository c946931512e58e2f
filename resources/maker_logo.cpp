/*
 * Draws the maker's logo into a pixmap whose painting always works in logical units of
 * kMakerLogoWidth by kMakerLogoHeight, while the backing pixels grow with the device pixel ratio.
 * The layers are painted in order, each over the last: a gradient background, the emblem disc with
 * its white ring and tail, the word mark over an offset shadow, then the small tagline and a thin
 * rule above it.
 */
#include "maker_logo.h"

#include "maker.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zykgen {

QPixmap makerLogo(qreal devicePixelRatio)
{
    // A zero or negative ratio would give an empty pixmap, so it falls back to 1; a ratio of 2
    // gives 392 x 102 backing pixels.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap logo(qRound(kMakerLogoWidth * ratio), qRound(kMakerLogoHeight * ratio));
    // With the ratio set, the painter maps logical units to pixels, so every coordinate below
    // stays in the 196 x 51 space.
    logo.setDevicePixelRatio(ratio);
    const QRectF area(0, 0, kMakerLogoWidth, kMakerLogoHeight);

    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // fillRect covers the whole area, which also overwrites the new pixmap's undefined contents.
    QLinearGradient sky(area.topLeft(), area.topRight());
    sky.setColorAt(0.0, QColor(0xE8, 0xF0, 0xFF));
    sky.setColorAt(1.0, Qt::white);
    painter.fillRect(area, sky);

    // The emblem: a "Q" cut out of a blue disc, its tail breaking the rim.
    const QRectF disc(5, 5, 41, 41);
    QLinearGradient deep(disc.topLeft(), disc.bottomRight());
    deep.setColorAt(0.0, QColor(0x30, 0x60, 0xE0));
    deep.setColorAt(1.0, QColor(0x08, 0x20, 0x80));
    painter.setPen(Qt::NoPen);
    painter.setBrush(deep);
    painter.drawEllipse(disc);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
    // The ring sits at the disc's centre (25.5, 25.5), and the tail runs from (29.5, 29.5) to
    // (38.5, 38.5).
    painter.drawEllipse(disc.center(), 10.5, 10.5);
    painter.drawLine(disc.center() + QPointF(4, 4), disc.center() + QPointF(13, 13));

    // The word mark, sized in pixels so that it fills the same room on every screen.
    QFont word;
    // The first installed family is used; the style hint picks a sans-serif face if neither is
    // present.
    word.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    word.setStyleHint(QFont::SansSerif);
    word.setPixelSize(26);
    word.setBold(true);
    word.setItalic(true);
    painter.setFont(word);
    const QRectF wordArea(54, 3, 138, 32);
    painter.setPen(QColor(0xC0, 0xC8, 0xE0));
    // The shadow is drawn first, 1.5 units down and right, so the main text covers all but its
    // offset edge.
    painter.drawText(wordArea.translated(1.5, 1.5), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(maker::kName));
    painter.setPen(QColor(0x08, 0x20, 0x80));
    painter.drawText(wordArea, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(maker::kName));

    // Copied from the word mark's font, so it keeps its families and bold weight.
    QFont line = word;
    line.setPixelSize(9);
    line.setItalic(false);
    line.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    painter.setFont(line);
    painter.setPen(QColor(0x60, 0x68, 0x80));
    painter.drawText(QRectF(56, 35, 136, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SOFTWARE"));
    painter.setPen(QPen(QColor(0xF0, 0xB0, 0x20), 1.5));
    painter.drawLine(QPointF(56, 34), QPointF(186, 34));
    return logo;
}

} // namespace zykgen
