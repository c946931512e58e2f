#pragma once

#include <QMetaType>
#include <QString>

namespace zykgen {

// What became of one print of the order form.
struct PrintResult {
    bool ok = false;
    QString message;  // German, for the user, when !ok
};

} // namespace zykgen

Q_DECLARE_METATYPE(zykgen::PrintResult)
