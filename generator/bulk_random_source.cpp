#include "bulk_random_source.h"

#include <sodium.h>

// ZYK_NO_LANES: a build without the eight lanes, for bench_cli to set the
// two side by side.
#if defined(__SSE2__) && !defined(ZYK_NO_LANES)
#define ZYK_LANES 1
#include <emmintrin.h>
#endif

namespace zykgen {

namespace {

// Each character is one draw of an outcome, all equally likely, from 16 bits
// of the stream: the bits times the number of outcomes n, over 2^16, is the
// outcome (Lemire's multiply-shift). When the low 16 bits of that product
// fall below 2^16 mod n (at most 1 time in 4096) the next 16 bits are taken
// instead, which leaves every outcome exactly as likely as any other. Kind
// 1 takes its top bit for digit or letter and draws from the other 15 bits
// among 10 or 52: 2^15 mod n is 8 for both, so a retry is as likely for
// either and the odds stay the window generator's (1/20 and 1/104). The
// outcome becomes the character by arithmetic: no jump and no look-up
// depends on the bits, and a retry tells only that one was needed, not what
// was drawn.
template <PasswordKind kind>
constexpr std::uint32_t outcomes()
{
    return kind == PasswordKind::DigitsOnly ? 10 : 52;
}

// All ones when the condition holds, else zero.
constexpr std::uint32_t maskIf(bool condition)
{
    return std::uint32_t{0} - std::uint32_t(condition);
}

// The product of the draw's bits and its number of outcomes; kind 1 keeps
// its letter flag in bit 31, far above the product.
template <PasswordKind kind>
constexpr std::uint32_t product(std::uint32_t sixteenBits)
{
    if constexpr (kind == PasswordKind::LettersAndDigits)
        return ((sixteenBits & 0x7FFFu) * (10 + (42 & maskIf(sixteenBits >= 0x8000)))) | (sixteenBits & 0x8000u) << 16;
    else
        return sixteenBits * outcomes<kind>();
}

template <PasswordKind kind>
constexpr bool accepted(std::uint32_t product)
{
    if constexpr (kind == PasswordKind::LettersAndDigits)
        return (product & 0x7FFFu) >= 8;
    else
        return (product & 0xFFFFu) >= (std::uint32_t{1} << 16) % outcomes<kind>();
}

// 0 to 25 upper case, 26 to 51 lower case: 'a' lies 6 above 'Z' + 1.
constexpr std::uint32_t letter(std::uint32_t index)
{
    return 'A' + index + (6 & maskIf(index >= 26));
}

// The character of a product.
template <PasswordKind kind>
constexpr char character(std::uint32_t product)
{
    if constexpr (kind == PasswordKind::DigitsOnly) {
        return static_cast<char>('0' + (product >> 16));
    } else if constexpr (kind == PasswordKind::LettersOnly) {
        return static_cast<char>(letter(product >> 16));
    } else {
        // both worked out, one kept
        const std::uint32_t outcome = (product >> 15) & 0x3F;
        const std::uint32_t isLetter = maskIf(product >> 31);
        return static_cast<char>((('0' + outcome) & ~isLetter) | (letter(outcome) & isLetter));
    }
}

#ifdef ZYK_LANES
// Eight characters from 128 bits, the same way in eight 16-bit lanes at
// once (SSE2, which every x86-64 processor has), written out only when
// none needs a retry.
template <PasswordKind kind>
[[gnu::always_inline]] inline bool eightCharacters(__m128i bits, char *out)
{
    const auto all = [](int value) { return _mm_set1_epi16(static_cast<short>(value)); };
    // 0 to 51 into A to Z, a to z
    const auto letters = [&all](__m128i index) {
        return _mm_add_epi16(_mm_add_epi16(index, all('A')), _mm_and_si128(_mm_cmpgt_epi16(index, all(25)), all(6)));
    };
    __m128i tooLow;  // what the low half of the product is compared with, per lane
    __m128i low;
    __m128i characters;
    if constexpr (kind == PasswordKind::LettersAndDigits) {
        const __m128i isLetter = _mm_srai_epi16(bits, 15);
        const __m128i fifteen = _mm_and_si128(bits, all(0x7FFF));
        const __m128i n = _mm_add_epi16(all(10), _mm_and_si128(isLetter, all(42)));
        const __m128i productLow = _mm_mullo_epi16(fifteen, n);
        const __m128i productHigh = _mm_mulhi_epu16(fifteen, n);
        // the product over 2^15
        const __m128i outcome = _mm_or_si128(_mm_slli_epi16(productHigh, 1), _mm_srli_epi16(productLow, 15));
        low = _mm_and_si128(productLow, all(0x7FFF));
        tooLow = all(8);
        characters = _mm_or_si128(_mm_and_si128(isLetter, letters(outcome)),
                                  _mm_andnot_si128(isLetter, _mm_add_epi16(outcome, all('0'))));
    } else {
        const __m128i n = all(int(outcomes<kind>()));
        low = _mm_mullo_epi16(bits, n);
        tooLow = all(int((std::uint32_t{1} << 16) % outcomes<kind>()));
        const __m128i outcome = _mm_mulhi_epu16(bits, n);
        if constexpr (kind == PasswordKind::DigitsOnly)
            characters = _mm_add_epi16(outcome, all('0'));
        else
            characters = letters(outcome);
    }
    // tooLow - low saturates to 0 exactly where low >= tooLow
    const __m128i retry = _mm_subs_epu16(tooLow, low);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(retry, _mm_setzero_si128())) != 0xFFFF) [[unlikely]]
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(characters, characters));
    return true;
}
#endif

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

// One character, 16 bits at a time; out of line, for the rare retry.
template <PasswordKind kind>
[[gnu::noinline]] char BulkRandomSource::drawOne(Position &position)
{
    for (;;) {
        const std::uint32_t p = product<kind>(peekBits(position) & 0xFFFFu);
        skipBits(position, 16);
        if (accepted<kind>(p)) [[likely]]
            return character<kind>(p);
    }
}

// Eight characters from 128 bits, or two from 32, whenever none of them
// needs a retry; else one the plain way. Either gives the very characters
// drawOne gives one after the other.
template <PasswordKind kind>
void BulkRandomSource::fill(std::span<char> out)
{
    Position position = m_position;
    // on a copy, so that position itself can stay in registers
    const auto drawAlone = [this, &position] {
        Position held = position;
        const char c = drawOne<kind>(held);
        position = held;
        return c;
    };
    std::size_t i = 0;
    while (i + 2 <= out.size()) {
#ifdef ZYK_LANES
        // 128 bits straight from the block, after the 0 or 16 bits held,
        // taken only when all eight characters come from them
        const std::uint32_t *words = nextFourWords(position);
        if (i + 8 <= out.size() && words && (position.count == 0 || position.count == 16)) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(words));
            // only after a retry are 16 bits held; the two cases swap rarely
            const bool held = position.count == 16;
            const __m128i bits = held ? _mm_insert_epi16(_mm_slli_si128(block, 2), int(position.bits), 0) : block;
            if (eightCharacters<kind>(bits, &out[i])) [[likely]] {
                advance(position);
                if (held)
                    position.bits = std::uint16_t(_mm_extract_epi16(block, 7));
                i += 8;
                continue;
            }
        }
#endif
        const std::uint32_t bits = peekBits(position);
        const std::uint32_t low = product<kind>(bits & 0xFFFFu);
        const std::uint32_t high = product<kind>(bits >> 16);
        if (accepted<kind>(low) & accepted<kind>(high)) [[likely]] {
            out[i] = character<kind>(low);
            out[i + 1] = character<kind>(high);
            skipBits(position, 32);
            i += 2;
        } else {
            out[i++] = drawAlone();
        }
    }
    if (i < out.size())
        out[i] = drawAlone();
    m_position = position;
}

void BulkRandomSource::drawCharacters(PasswordKind kind, std::span<char> out)
{
    // One loop per kind, so that the kind's draws are laid out without a
    // branch on the kind inside.
    switch (kind) {
    case PasswordKind::LettersAndDigits:
        return fill<PasswordKind::LettersAndDigits>(out);
    case PasswordKind::DigitsOnly:
        return fill<PasswordKind::DigitsOnly>(out);
    case PasswordKind::LettersOnly:
        return fill<PasswordKind::LettersOnly>(out);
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
