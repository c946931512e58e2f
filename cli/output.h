#pragma once

#include <string_view>

namespace zykgen::cli {

// Writes all of text to the file descriptor, going on after short writes
// and interrupts. False on any error (a closed pipe, a full disk).
bool writeAll(int fd, std::string_view text);

} // namespace zykgen::cli
