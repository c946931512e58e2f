#pragma once

#include <QString>

namespace zykgen::Module1 {

// Hands a web address, a mailto: address or a document name to the desktop,
// which opens it with the user's program for it (a web address: the default
// browser, maximized where the platform allows). Returns at once; it never
// waits for the program it started. The address is passed as one argument,
// never through a shell command line. True when the desktop took the request.
bool openDocument(const QString &target);

} // namespace zykgen::Module1
