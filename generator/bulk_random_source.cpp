#include "bulk_random_source.h"

#include <sodium.h>

namespace zykgen {

namespace {

// Draws from a position held in a local variable (see Position).
struct HeldDraws {
    BulkRandomSource &random;
    BulkRandomSource::Position &position;
    std::uint32_t drawIndex(std::uint32_t n) { return random.drawIndex(position, n); }
};

// The bulk loop reads a character's draws from the next 32 bits of the
// stream at once: every try of a draw is tested together, bit by bit, and a
// kind-1 character works out both its digit and its letter and keeps one by
// its first bit. No jump and no look-up depends on the bits; the result and
// the bits it takes are those of drawCharacter. Only when every try in the
// 32 bits is out of range (about one character in two thousand) does the
// character go the slow way, with drawCharacter itself.
//
// A try of 4 bits holds 10 to 15 exactly when its bit 3 is set together
// with bit 2 or bit 1; a try of 5 bits holds 26 to 31 exactly when its bits
// 4 and 3 are set together with bit 2 or bit 1. Tested at every bit at once,
// these are true at the top bit of each try out of range.
constexpr std::uint64_t digitOutOfRange(std::uint64_t w)
{
    return w & ((w << 1) | (w << 2));
}
constexpr std::uint64_t letterOutOfRange(std::uint64_t w)
{
    return w & (w << 1) & ((w << 2) | (w << 3));
}

// The top bit of each of `tries` tries of `width` bits from bit `first` on.
constexpr std::uint64_t tryTops(int first, int width, int tries)
{
    std::uint64_t tops = 0;
    for (int k = 0; k < tries; ++k)
        tops |= std::uint64_t{1} << (first + width * k + width - 1);
    return tops;
}

// The value of the try whose top bit is `top`.
template <int width>
std::uint32_t tryAt(std::uint64_t w, int top)
{
    return static_cast<std::uint32_t>(w >> ((top - (width - 1)) & 63)) & ((1u << width) - 1);
}

std::uint32_t bitAt(std::uint64_t w, int bit)
{
    return static_cast<std::uint32_t>(w >> (bit & 63)) & 1u;
}

char digitCharacter(std::uint32_t digit)
{
    return static_cast<char>('0' + digit);
}

// letter 0 to 25, upper 0 or 1: 'A' lies 32 below 'a'.
char letterCharacter(std::uint32_t letter, std::uint32_t upper)
{
    return static_cast<char>('a' + letter - 32 * upper);
}

// A character from the 32 bits in w, lowest first.
struct Drawn {
    char character;
    int used;      // bits taken
    bool complete; // false: the 32 bits did not decide it
};

template <PasswordKind kind>
Drawn drawFromWindow(std::uint64_t w)
{
    if constexpr (kind == PasswordKind::DigitsOnly) {
        const std::uint64_t inRange = ~digitOutOfRange(w) & tryTops(0, 4, 8);
        const int top = std::countr_zero(inRange);
        return {digitCharacter(tryAt<4>(w, top)), top + 1, inRange != 0};
    } else if constexpr (kind == PasswordKind::LettersOnly) {
        // six letters and the case bit after the last fit in 31 bits
        const std::uint64_t inRange = ~letterOutOfRange(w) & tryTops(0, 5, 6);
        const int top = std::countr_zero(inRange);
        return {letterCharacter(tryAt<5>(w, top), bitAt(w, top + 1)), top + 2, inRange != 0};
    } else {
        // After the digit-or-letter bit: seven digits, or six letters and
        // the case bit after the last. The bit picks which tries count; the
        // other's are worked out all the same. Only the picked tries decide
        // the slow way: the two overlap, so digit tries all out of range
        // would tell a letter's low bits (k to p). The slow way then tells
        // no more than drawCharacter's own retries: digits are retried more.
        const std::uint64_t isLetter = w & 1;
        const std::uint64_t digitsInRange = ~digitOutOfRange(w) & tryTops(1, 4, 7);
        const std::uint64_t lettersInRange = ~letterOutOfRange(w) & tryTops(1, 5, 6);
        const std::uint64_t inRange = (digitsInRange & (isLetter - 1)) | (lettersInRange & (0 - isLetter));
        const int top = std::countr_zero(inRange);
        const auto digit = static_cast<std::uint32_t>(digitCharacter(tryAt<4>(w, top)));
        const auto letter = static_cast<std::uint8_t>(letterCharacter(tryAt<5>(w, top), bitAt(w, top + 1)));
        const auto pick = static_cast<std::uint32_t>(isLetter);
        const auto character = (digit & (pick - 1)) | (letter & (0 - pick));
        return {static_cast<char>(character), top + 1 + int(pick), inRange != 0};
    }
}

template <PasswordKind kind>
[[gnu::noinline, gnu::flatten]] char drawSlowly(BulkRandomSource &random, BulkRandomSource::Position &position)
{
    HeldDraws draws{random, position};
    return drawCharacter(draws, kind);
}

template <PasswordKind kind>
void fill(BulkRandomSource &random, std::span<char> out)
{
    BulkRandomSource::Position position = random.position();
    for (char &c : out) {
        random.peekBits(position);
        const Drawn drawn = drawFromWindow<kind>(position.bits);
        if (!drawn.complete) [[unlikely]] {
            // a copy, so that position itself can stay in registers
            BulkRandomSource::Position held = position;
            c = drawSlowly<kind>(random, held);
            position = held;
            continue;
        }
        c = drawn.character;
        BulkRandomSource::skipBits(position, drawn.used);
    }
    random.setPosition(position);
}

} // namespace

void BulkRandomSource::fillFromSystem(std::span<std::uint32_t> words)
{
    // A seed is used for one block only, and no earlier block can be rebuilt
    // from what stays in memory.
    unsigned char seed[randombytes_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    randombytes_buf_deterministic(words.data(), words.size_bytes(), seed);
    sodium_memzero(seed, sizeof seed);
}

void drawCharacters(BulkRandomSource &random, PasswordKind kind, std::span<char> out)
{
    // One loop per kind, so that the kind's draws are laid out without a
    // branch on the kind inside.
    switch (kind) {
    case PasswordKind::LettersAndDigits:
        return fill<PasswordKind::LettersAndDigits>(random, out);
    case PasswordKind::DigitsOnly:
        return fill<PasswordKind::DigitsOnly>(random, out);
    case PasswordKind::LettersOnly:
        return fill<PasswordKind::LettersOnly>(random, out);
    }
}

BulkRandomSource::BulkRandomSource(BlockFiller filler)
    : m_filler(std::move(filler))
    , m_block(new std::uint32_t[kBlockWords])
{
}

BulkRandomSource::~BulkRandomSource()
{
    sodium_memzero(m_block.get(), kBlockWords * sizeof(std::uint32_t));
    sodium_memzero(&m_position.bits, sizeof m_position.bits);
}

bool BulkRandomSource::prepare()
{
    return sodium_init() >= 0;
}

void BulkRandomSource::refill()
{
    m_filler(std::span<std::uint32_t>(m_block.get(), kBlockWords));
}

} // namespace zykgen
