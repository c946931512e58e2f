#include "command_line.h"

#include <charconv>
#include <cmath>
#include <optional>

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

enum class Option { Kind, Length, Count, Entropy, Help, Version };

struct OptionName {
    std::string_view longName;
    char shortName; // 0: long form only
    Option option;
    bool takesValue;
};

constexpr OptionName kOptions[] = {
    {"kind", 'k', Option::Kind, true},
    {"length", 'l', Option::Length, true},
    {"count", 'n', Option::Count, true},
    {"entropy", 0, Option::Entropy, false},
    {"help", 'h', Option::Help, false},
    {"version", 0, Option::Version, false},
};

const OptionName *findLong(std::string_view name)
{
    for (const OptionName &entry : kOptions) {
        if (entry.longName == name)
            return &entry;
    }
    return nullptr;
}

const OptionName *findShort(char name)
{
    for (const OptionName &entry : kOptions) {
        if (entry.shortName != 0 && entry.shortName == name)
            return &entry;
    }
    return nullptr;
}

CommandLine badUsage(std::string message)
{
    CommandLine result;
    result.action = Action::BadUsage;
    result.error = std::move(message);
    return result;
}

// Applies one option with its value (if it takes one). Returns an error
// message, or nothing when the value was good.
std::optional<std::string> apply(Option option, std::string_view value, Options &options)
{
    switch (option) {
    case Option::Kind: {
        const std::optional<PasswordKind> kind = parseKind(value);
        if (!kind)
            return "ungültige Art " + quoted(value) + " (erlaubt: 1, 2 oder 3)";
        options.kind = *kind;
        return std::nullopt;
    }
    case Option::Length: {
        // The window's own conversion and maximum.
        const std::optional<double> length = parseLength(value);
        if (!length)
            return "ungültige Länge " + quoted(value) + ": keine Zahl";
        const std::optional<std::size_t> count = characterCount(*length);
        if (!count || *count < 1)
            return "Länge " + quoted(value) + " außerhalb des Bereichs 1 bis "
                + std::to_string(kMaxPasswordLength);
        options.length = *count;
        return std::nullopt;
    }
    case Option::Count: {
        bool outOfRange = false;
        const std::optional<std::uint64_t> count = parseCount(value, outOfRange);
        if (outOfRange)
            return "Anzahl " + quoted(value) + " außerhalb des Bereichs 1 bis " + std::to_string(kMaxCount);
        if (!count)
            return "ungültige Anzahl " + quoted(value) + ": keine ganze Zahl";
        options.count = *count;
        return std::nullopt;
    }
    case Option::Entropy:
        options.entropy = true;
        return std::nullopt;
    case Option::Help:
    case Option::Version:
        break;
    }
    return std::nullopt;
}

} // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments)
{
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--") {
            if (i + 1 < arguments.size())
                return badUsage("unerwartetes Argument " + quoted(arguments[i + 1]));
            break;
        }

        const OptionName *entry = nullptr;
        std::string shownName;
        std::optional<std::string_view> attachedValue;
        if (argument.starts_with("--")) {
            std::string_view name = argument.substr(2);
            if (const auto equals = name.find('='); equals != std::string_view::npos) {
                attachedValue = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
            entry = findLong(name);
            shownName = "--" + std::string(name);
            if (!entry)
                return badUsage("unbekannte Option " + quoted(shownName));
            if (attachedValue && !entry->takesValue)
                return badUsage("Option " + quoted(shownName) + " nimmt keinen Wert");
        } else if (argument.size() >= 2 && argument[0] == '-') {
            entry = findShort(argument[1]);
            shownName = std::string(argument.substr(0, 2));
            if (!entry)
                return badUsage("unbekannte Option " + quoted(shownName));
            if (argument.size() > 2) {
                if (!entry->takesValue)
                    return badUsage("Option " + quoted(shownName) + " nimmt keinen Wert");
                attachedValue = argument.substr(2);
            }
        } else {
            return badUsage("unerwartetes Argument " + quoted(argument));
        }

        if (entry->option == Option::Help) {
            result.action = Action::ShowHelp;
            return result;
        }
        if (entry->option == Option::Version) {
            result.action = Action::ShowVersion;
            return result;
        }

        std::string_view value;
        if (entry->takesValue) {
            if (attachedValue) {
                value = *attachedValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                return badUsage("Option " + quoted(shownName) + " braucht einen Wert");
            }
        }
        if (std::optional<std::string> error = apply(entry->option, value, result.options))
            return badUsage(std::move(*error));
    }
    return result;
}

std::string helpText()
{
    return "Aufruf: zykgen-cli [-k|--kind 1|2|3] [-l|--length N] [-n|--count N] [--entropy]\n"
           "                  [-h|--help] [--version]\n"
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
          "geschrieben werden kann oder keine Zufallsquelle verfügbar ist.\n";
}

std::string usageHint()
{
    return "Aufruf: zykgen-cli [-k|--kind 1|2|3] [-l|--length N] [-n|--count N] [--entropy]\n"
           "„zykgen-cli --help“ zeigt mehr.\n";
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
