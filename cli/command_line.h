#pragma once

#include "password_generator.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zykgen::cli {

// More passwords than anyone provisions in one go, yet a typo with a few
// extra digits is refused instead of writing for days: 10^9 passwords of
// the default length are already 7 GB of output. Larger batches can be
// made by running the program again.
inline constexpr std::uint64_t kMaxCount = 1'000'000'000;

struct Options {
    PasswordKind kind = PasswordKind::LettersAndDigits;
    std::size_t length = 6;
    std::uint64_t count = 1;
    bool entropy = false;
};

enum class Action {
    Generate,     // passwords, or their entropy with options.entropy
    ShowHelp,
    ShowVersion,
    BadUsage,     // error holds the message, without program name
};

struct CommandLine {
    Action action = Action::Generate;
    Options options;
    std::string error;
};

// Reads the arguments after the program name, in order, like getopt_long:
// "-k 2", "-k2", "--kind 2" and "--kind=2" are the same; a later option
// overrides an earlier one; --help or --version ends the reading where it
// stands; "--" ends the options.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The help text for --help, ending with a line feed.
std::string helpText();

// The short reminder printed after a usage error, ending with a line feed.
std::string usageHint();

// An entropy as printed by --entropy: rounded down to two decimals, with a
// decimal point, so that scripts can compare it and it never overstates.
std::string formatBits(double bits);

} // namespace zykgen::cli
