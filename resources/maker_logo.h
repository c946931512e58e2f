#pragma once

#include <QPixmap>

namespace zykgen {

// The maker's logo, 196 x 51 pixels, drawn in code so that it needs no
// picture file. devicePixelRatio > 1 gives a sharper copy of the same size.
inline constexpr int kMakerLogoWidth = 196;
inline constexpr int kMakerLogoHeight = 51;
QPixmap makerLogo(qreal devicePixelRatio = 1.0);

} // namespace zykgen
