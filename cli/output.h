#pragma once

#include <string>
#include <string_view>

namespace zykgen::cli {

// Writes all of text to the file descriptor, going on after short writes
// and interrupts, and waiting while a non-blocking descriptor is full.
// Returns 0, or the error of the write that failed (EPIPE: a closed pipe).
int writeAll(int fd, std::string_view text);

// Where the next write to a regular file goes; -1 for anything else (a
// pipe, a terminal).
long long filePosition(int fd);

// Cuts a regular file back to size bytes.
bool truncateFile(int fd, long long size);

// A write error in German words, for the message on standard error.
std::string describeWriteError(int error);

} // namespace zykgen::cli
