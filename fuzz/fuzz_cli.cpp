// zykgen-cli's command line: the arguments are the input's bytes split at
// NUL bytes (the one byte an argument cannot hold); the output goes to memory.
#include "command_line.h"
#include "run.h"
#include "version.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Aborting turns any failed property into a crash that the fuzzer records together with its input.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Checks ASCII ranges only, so a byte outside 0-9, a-z and A-Z fails for every kind; a kind value
// not in the switch gives false.
bool fromKind(zykgen::PasswordKind kind, char c)
{
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (kind) {
    case zykgen::PasswordKind::LettersAndDigits:
        return digit || letter;
    case zykgen::PasswordKind::DigitsOnly:
        return digit;
    case zykgen::PasswordKind::LettersOnly:
        return letter;
    }
    return false;
}

// Two decimals, rounded down: "31.01".
bool isBits(std::string_view text)
{
    // Needs at least one character before the point, exactly two digits after it, then a newline:
    // "31.01\n" has its point at 2 and size 6 = 2 + 4.
    const std::size_t point = text.find('.');
    if (point == 0 || point == std::string_view::npos || text.size() != point + 4 || text.back() != '\n')
        return false;
    // Every character except the final newline must be a digit, apart from the point itself.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (i != point && (text[i] < '0' || text[i] > '9'))
            return false;
    }
    return true;
}

// Asking for more output than this is skipped: the fuzzer is after the
// reading of the arguments, not after writing megabytes.
constexpr std::uint64_t kMaxOutput = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string_view> arguments;
    // Empty input gives no arguments at all; "a\0" gives "a" followed by an empty argument. On the
    // last piece end is npos, and substr then takes the rest of the input.
    if (!input.empty()) {
        for (std::size_t start = 0;;) {
            const std::size_t end = input.find('\0', start);
            arguments.push_back(input.substr(start, end - start));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }
    // What the arguments ask for, read the program's own way.
    const zykgen::cli::CommandLine asked = zykgen::cli::parseCommandLine(arguments);
    const zykgen::cli::Options &options = asked.options;
    // Each password costs length + 1 bytes with its newline. Dividing instead of multiplying keeps
    // count * (length + 1) from overflowing: at length 15, any count above 65536 is skipped.
    if (asked.action == zykgen::cli::Action::Generate && !options.entropy
        && options.count > kMaxOutput / (options.length + 1))
        return 0;

    std::string out;
    std::string err;
    zykgen::cli::Streams streams;
    streams.out = [&out](std::string_view text) {
        out += text;
        return 0;
    };
    streams.err = [&err](std::string_view text) {
        err += text;
        return 0;
    };
    const int status = zykgen::cli::run(arguments, streams);

    // Status 2 must mean bad usage, with nothing on out and one prefixed, newline-ended message on
    // err.
    if (status == 2) {
        check(asked.action == zykgen::cli::Action::BadUsage);
        check(out.empty());
        check(err.starts_with("zykgen-cli: ") && err.ends_with("\n"));
        return 0;
    }
    check(status == 0);
    check(err.empty());
    switch (asked.action) {
    // A bad-usage request that still returned 0 is itself a failure.
    case zykgen::cli::Action::BadUsage:
        std::abort();
    case zykgen::cli::Action::ShowHelp:
        check(out == zykgen::cli::helpText());
        return 0;
    case zykgen::cli::Action::ShowVersion:
        check(out == std::string("zykgen-cli ") + zykgen::kVersion + "\n");
        return 0;
    case zykgen::cli::Action::Generate:
        break;
    }
    if (options.entropy) {
        check(isBits(out));
        return 0;
    }
    check(options.length >= 1 && options.length <= zykgen::kMaxPasswordLength);
    // The output is exactly count lines, each of length allowed characters and a newline.
    check(out.size() == options.count * (options.length + 1));
    for (std::size_t line = 0; line < options.count; ++line) {
        const std::string_view password = std::string_view(out).substr(line * (options.length + 1), options.length);
        for (const char c : password)
            check(fromKind(options.kind, c));
        check(out[line * (options.length + 1) + options.length] == '\n');
    }
    return 0;
}
