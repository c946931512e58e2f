#include "command_line.h"
#include "usage.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include <getopt.h>

namespace zykgen::cli {

namespace {

std::string quoted(std::string_view text)
{
    return "„" + std::string(text) + "“";
}

std::optional<PasswordKind> parseKind(std::string_view text)
{
    if (text == "1")
        return PasswordKind::LettersAndDigits;
    if (text == "2")
        return PasswordKind::DigitsOnly;
    if (text == "3")
        return PasswordKind::LettersOnly;
    return std::nullopt;
}

// Digits only: a sign, blanks or a fraction in a count is a mistake.
std::optional<std::uint64_t> parseCount(std::string_view text, bool &outOfRange)
{
    outOfRange = false;
    if (text.empty())
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range || (error == std::errc() && (value < 1 || value > kMaxCount))) {
        outOfRange = true;
        return std::nullopt;
    }
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Long options without a short form.
constexpr int kEntropy = 1000;
constexpr int kVersion = 1001;

CommandLine badUsage(std::string message)
{
    CommandLine result;
    result.action = Action::BadUsage;
    result.error = std::move(message);
    return result;
}

// Applies one option's value. Returns an error message, or nothing when
// the value was good.
std::optional<std::string> apply(int option, std::string_view value, Options &options)
{
    switch (option) {
    case 'k': {
        const std::optional<PasswordKind> kind = parseKind(value);
        if (!kind)
            return "ungültige Art " + quoted(value) + " (erlaubt: 1, 2 oder 3)";
        options.kind = *kind;
        return std::nullopt;
    }
    case 'l': {
        // The window's own reading and maximum.
        const std::optional<Length> length = parseLength(value);
        if (!length)
            return "ungültige Länge " + quoted(value) + ": keine Zahl";
        const std::optional<std::size_t> count = characterCount(*length);
        if (!count || *count < 1)
            return "Länge " + quoted(value) + " außerhalb des Bereichs 1 bis "
                + std::to_string(kMaxPasswordLength);
        options.length = *count;
        return std::nullopt;
    }
    case 'n': {
        bool outOfRange = false;
        const std::optional<std::uint64_t> count = parseCount(value, outOfRange);
        if (outOfRange)
            return "Anzahl " + quoted(value) + " außerhalb des Bereichs 1 bis " + std::to_string(kMaxCount);
        if (!count)
            return "ungültige Anzahl " + quoted(value) + ": keine ganze Zahl";
        options.count = *count;
        return std::nullopt;
    }
    case kEntropy:
        options.entropy = true;
        return std::nullopt;
    }
    return std::nullopt;
}

// The name an argument gives, for messages: "--name" without "=value", or
// the dash and first letter of a short option.
std::string optionName(std::string_view argument)
{
    if (argument.starts_with("--"))
        return std::string(argument.substr(0, argument.find('=')));
    return std::string(argument.substr(0, 2));
}

} // namespace

// glibc's getopt_long, quiet (opterr = 0) so that the messages are ours and
// German. Two things it does not do are checked after it: it takes a
// unique prefix of a long option ("--len"), which we refuse so that a later
// option cannot change what a script's abbreviation means, and it reads
// "-hx" as "-h -x", which we refuse as a value given to a switch.
CommandLine parseCommandLine(std::span<const std::string_view> arguments)
{
    std::vector<std::string> texts{"zykgen-cli"};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const int argc = int(texts.size());

    static const option kLong[] = {
        {"kind", required_argument, nullptr, 'k'},
        {"length", required_argument, nullptr, 'l'},
        {"count", required_argument, nullptr, 'n'},
        {"entropy", no_argument, nullptr, kEntropy},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    // "+": stop at the first argument that is no option; ":": tell a missing
    // value apart from an unknown option.
    constexpr char kShort[] = "+:k:l:n:h";

    CommandLine result;
    opterr = 0;
    optind = 0;  // glibc: start afresh, also after an earlier call
    for (;;) {
        const int at = optind == 0 ? 1 : optind;
        int index = -1;
        const int option = getopt_long(argc, argv.data(), kShort, kLong, &index);
        if (option == -1)
            break;
        const std::string_view argument = texts[std::size_t(at)];
        const std::string name = optionName(argument);
        if (option == '?') {
            if (optopt != 0 && argument.starts_with("--"))
                return badUsage("Option " + quoted(name) + " nimmt keinen Wert");
            return badUsage("unbekannte Option " + quoted(name));
        }
        if (option == ':') {
            // MinGW's getopt_long (BSD's) answers ':' also for "--switch=value".
            if (argument.starts_with("--") && argument.find('=') != std::string_view::npos)
                return badUsage("Option " + quoted(name) + " nimmt keinen Wert");
            return badUsage("Option " + quoted(name) + " braucht einen Wert");
        }
        if (index >= 0 && name != std::string("--") + kLong[index].name)
            return badUsage("unbekannte Option " + quoted(name));
        if (option == 'h' && optind == at)
            return badUsage("Option " + quoted(name) + " nimmt keinen Wert");
        if (option == 'h') {
            result.action = Action::ShowHelp;
            return result;
        }
        if (option == kVersion) {
            result.action = Action::ShowVersion;
            return result;
        }
        if (std::optional<std::string> error = apply(option, optarg ? std::string_view(optarg) : std::string_view(),
                                                     result.options))
            return badUsage(std::move(*error));
    }
    if (optind < argc)
        return badUsage("unerwartetes Argument " + quoted(texts[std::size_t(optind)]));
    return result;
}

std::string helpText()
{
    return std::string("Aufruf: zykgen-cli ") + kUsageFirstLine + "\n                  " + kUsageSecondLine + "\n"
           "\n"
           "Erzeugt zufällige Passwörter, eines je Zeile, aus der Zufallsquelle des\n"
           "Betriebssystems.\n"
           "\n"
           "  -k, --kind 1|2|3   Art: 1 Buchstaben und Zahlen (Vorgabe), 2 nur Zahlen,\n"
           "                     3 nur Buchstaben\n"
           "  -l, --length N     Anzahl der Zeichen, 1 bis "
        + std::to_string(kMaxPasswordLength)
        + " (Vorgabe 6); „6,5“ ergibt 6\n"
          "  -n, --count N      Anzahl der Passwörter, 1 bis "
        + std::to_string(kMaxCount)
        + " (Vorgabe 1)\n"
          "      --entropy      statt der Passwörter die Entropie eines Passworts in Bit\n"
          "                     ausgeben (auf zwei Stellen abgerundet, mit Dezimalpunkt)\n"
          "  -h, --help         diese Hilfe ausgeben\n"
          "      --version      Version ausgeben\n"
          "\n"
          "Exit-Status: 0 bei Erfolg, 2 bei falscher Benutzung, 1 wenn die Ausgabe nicht\n"
          "geschrieben werden kann oder keine Zufallsquelle verfügbar ist; nach SIGINT,\n"
#ifdef _WIN32
          // Windows has no SIGHUP; Ctrl+Break on the console sends SIGBREAK.
          "SIGTERM oder SIGBREAK 128 plus die Signalnummer, mit nur ganzen Zeilen.\n";
#else
          "SIGTERM oder SIGHUP 128 plus die Signalnummer, mit nur ganzen Zeilen.\n";
#endif
}

std::string usageHint()
{
    return std::string("Aufruf: zykgen-cli ") + kUsageFirstLine + "\n„zykgen-cli --help“ zeigt mehr.\n";
}

std::string formatBits(double bits)
{
    // Whole hundredths, rounded down; the small allowance keeps a value
    // that is exact in decimal (such as 6.5) from dropping a hundredth.
    const auto hundredths = static_cast<std::uint64_t>(std::floor(bits * 100.0 + 1e-9));
    std::string text = std::to_string(hundredths / 100) + ".";
    const auto fraction = hundredths % 100;
    if (fraction < 10)
        text += '0';
    text += std::to_string(fraction);
    return text;
}

} // namespace zykgen::cli
