#pragma once

#include <QIcon>

namespace zykgen {

// The program's icon, two keys on a ring, in every size we ship.
QIcon programIcon();

} // namespace zykgen
