#pragma once

#include <csignal>
#include <functional>
#include <span>
#include <string_view>

namespace zykgen::cli {

// Where zykgen-cli's output goes.
struct Streams {
    // Each writes all of the text; 0, or the error of the write that failed
    // (EPIPE: a closed pipe).
    std::function<int(std::string_view)> out;
    std::function<int(std::string_view)> err;
    // Where the next write to out lands in a regular file, -1 for anything
    // else; and cutting that file back to a size.
    std::function<long long()> outPosition = [] { return -1LL; };
    std::function<bool(long long)> truncateOut = [](long long) { return false; };
    // Called once just before the passwords are written.
    std::function<void()> beforeGenerating = [] {};
};

// Standard output and standard error.
Streams standardStreams();

// Set (from a signal handler) to a signal's number: the passwords end after
// the chunk being written, and run returns 128 + the signal.
extern volatile std::sig_atomic_t stopSignal;

// The whole program for the arguments after its name; returns its exit
// status: 0, 1 (output not written, no random source) or 2 (bad usage).
int run(std::span<const std::string_view> arguments, const Streams &streams);

} // namespace zykgen::cli
