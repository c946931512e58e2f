// The length typed into the window's box or a prompt, as the window reads it
// (parseLength, then characterCount), against a reading of its own.
#include "password_generator.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// What the text should give: nothing when it is no number, otherwise the
// whole part's digits without leading zeros ("" for 0) and its sign.
struct Expected {
    bool number = false;
    bool negative = false;
    std::string wholeDigits;
};

Expected expectedFor(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    std::size_t i = begin;
    Expected expected;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        expected.negative = text[i++] == '-';
    std::size_t digits = 0;
    for (; i < end && digit(text[i]); ++i, ++digits) {
        if (!expected.wholeDigits.empty() || text[i] != '0')
            expected.wholeDigits += text[i];
    }
    if (i < end && (text[i] == ',' || text[i] == '.'))
        for (++i; i < end && digit(text[i]); ++i)
            ++digits;
    expected.number = i == end && digits > 0;
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<zykgen::Length> length = zykgen::parseLength(text);
    const Expected expected = expectedFor(text);
    if (length.has_value() != expected.number)
        std::abort();
    if (!length)
        return 0;
    if (length->negative != expected.negative)
        std::abort();
    const std::optional<std::size_t> count = zykgen::characterCount(*length);
    // A negative length makes no characters; otherwise the whole part, up to the limit.
    const bool tooLarge = !expected.negative
        && (expected.wholeDigits.size() > 4 || std::stoul("0" + expected.wholeDigits) > zykgen::kMaxPasswordLength);
    if (count.has_value() == tooLarge)
        std::abort();
    if (count) {
        if (*count > zykgen::kMaxPasswordLength)
            std::abort();
        const std::size_t whole = expected.negative ? 0 : std::stoul("0" + expected.wholeDigits);
        if (*count != whole)
            std::abort();
    }
    return 0;
}
