#pragma once

#include <QString>

namespace zykgen::Module1 {

// What openDocument() gives back, in the shell's terms: above 32 means the
// request was handed over, 32 or less that it was refused.
inline constexpr int kOpened = 33;
inline constexpr int kNoAssociation = 31;

// Hands a web address, a mailto: address or a document name to the desktop,
// which opens it with the user's program for it (a web address: the default
// browser, maximized where the platform allows). Returns at once; it never
// waits for the program it started. The address is passed as one argument,
// never through a shell command line.
int openDocument(const QString &target);

} // namespace zykgen::Module1
