#pragma once

#include <QFont>

namespace zykgen {

// The faces the windows were drawn with. Each maps to a list of families so
// that a machine without the original face takes a metric-compatible one
// (Liberation on Linux) instead of whatever fontconfig guesses.
enum class Face {
    Arial,
    MsSansSerif,
    CourierNew,
};

QFont designFont(Face face, qreal points, bool bold = false, bool italic = false);

} // namespace zykgen
