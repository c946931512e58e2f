#include "run.h"

#include "bulk_random_source.h"
#include "command_line.h"
#include "output.h"
#include "password_generator.h"
#include "version.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sodium.h>
#include <unistd.h>

namespace zykgen::cli {

volatile std::sig_atomic_t stopSignal = 0;

namespace {

// Output not written (closed pipe, full disk) or no random source.
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// Written out whenever it holds this much: a pipe's whole buffer per system
// call, while small enough to stay in the cache and to cost few page faults
// on first touch. A chunk always ends at a line end.
constexpr std::size_t kOutputChunk = 64 * 1024;

// 0, or kFailed after saying why on standard error; a closed pipe is
// the reader's way of saying it has enough, and stays silent.
int outcome(const Streams &streams, int writeError)
{
    if (writeError == 0)
        return 0;
    if (writeError != EPIPE) {
        streams.err("zykgen-cli: Die Ausgabe konnte nicht geschrieben werden: " + describeWriteError(writeError)
                    + "\n");
    }
    return kFailed;
}

int generate(const Options &options, const Streams &streams)
{
    BulkRandomSource random;
    if (!random.prepare()) {
        streams.err("zykgen-cli: keine Zufallsquelle verfügbar\n");
        return kFailed;
    }
    streams.beforeGenerating();

    // The passwords are the user's secrets: two buffers, wiped at the end.
    // The characters of a chunk are drawn in one go, then set out in lines.
    const std::size_t line = options.length + 1;
    const std::size_t linesPerChunk = std::max<std::size_t>(1, kOutputChunk / line);
    // Each password is copied into its line in whole pieces of kPiece bytes,
    // which the compiler turns into a load and a store each, rather than by
    // a call to memcpy per line: the last piece may run up to kPiece - 1
    // bytes beyond the password, into the next line (written over next) or
    // this slack.
    constexpr std::size_t kPiece = 16;
    std::vector<char> drawn(linesPerChunk * options.length + kPiece);
    std::vector<char> buffer(linesPerChunk * line + kPiece);
    int error = 0;
    for (std::uint64_t left = options.count; left > 0 && error == 0 && stopSignal == 0;) {
        const std::size_t lines = left < linesPerChunk ? std::size_t(left) : linesPerChunk;
        random.drawCharacters(options.kind, std::span<char>(drawn.data(), lines * options.length));
        for (std::size_t i = 0; i < lines; ++i) {
            char *to = buffer.data() + i * line;
            const char *from = drawn.data() + i * options.length;
            for (std::size_t at = 0; at < options.length; at += kPiece)
                std::memcpy(to + at, from + at, kPiece);
            to[options.length] = '\n';
        }
        const long long chunkStart = streams.outPosition();
        error = streams.out(std::string_view(buffer.data(), lines * line));
        // A full disk may have taken part of a line: the file goes back to
        // where the chunk began, so that it ends with whole passwords.
        if (error != 0 && chunkStart >= 0)
            streams.truncateOut(chunkStart);
        left -= lines;
    }
    sodium_memzero(drawn.data(), drawn.size());
    sodium_memzero(buffer.data(), buffer.size());
    if (error == 0 && stopSignal != 0)
        return 128 + stopSignal;
    return outcome(streams, error);
}

} // namespace

Streams standardStreams()
{
    Streams streams;
    streams.out = [](std::string_view text) { return writeAll(STDOUT_FILENO, text); };
    streams.err = [](std::string_view text) { return writeAll(STDERR_FILENO, text); };
    streams.outPosition = [] { return filePosition(STDOUT_FILENO); };
    streams.truncateOut = [](long long size) { return truncateFile(STDOUT_FILENO, size); };
    return streams;
}

int run(std::span<const std::string_view> arguments, const Streams &streams)
{
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.action) {
    case Action::BadUsage:
        streams.err("zykgen-cli: " + commandLine.error + "\n" + usageHint());
        return kBadUsage;
    case Action::ShowHelp:
        return outcome(streams, streams.out(helpText()));
    case Action::ShowVersion:
        return outcome(streams, streams.out(std::string("zykgen-cli ") + kVersion + "\n"));
    case Action::Generate:
        break;
    }
    const Options &options = commandLine.options;
    if (options.entropy) {
        const std::string bits = formatBits(entropyBits(options.kind, options.length));
        return outcome(streams, streams.out(bits + "\n"));
    }
    return generate(options, streams);
}

} // namespace zykgen::cli
