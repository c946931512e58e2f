#pragma once

#include <QRect>

namespace zykgen {

// Window layouts are given in twips: 1440 to the inch, 15 to a
// device-independent pixel. Qt scales those pixels for the display.
inline constexpr int kTwipsPerPixel = 15;

constexpr int fromTwips(int twips)
{
    // rounds half away from zero, so 134 twips is 9 pixels, not 8
    return twips >= 0 ? (twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel)
                      : -((-twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel));
}

constexpr int toTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(fromTwips(left), fromTwips(top), fromTwips(width), fromTwips(height));
}

} // namespace zykgen
