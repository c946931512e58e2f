#include "bulk_random_source.h"

#include <sodium.h>

// ZYK_NO_LANES: a build without lanes, ZYK_NO_WIDE_LANES one with only the
// SSE2 lanes, for bench_cli to set beside the program.
#if defined(__SSE2__) && !defined(ZYK_NO_LANES)
#define ZYK_LANES 1
#include <emmintrin.h>
// The wider lanes are built for their instruction sets function by function
// (target attributes) and picked at run time; the rest of the program stays
// plain x86-64. Not on Windows: there GCC cannot align the stack to 32 bytes
// (GCC bug 54412), so a spilled AVX register may be written to an address
// that faults, and which registers spill is the compiler's choice.
#if defined(__x86_64__) && !defined(_WIN32) && !defined(ZYK_NO_WIDE_LANES)
#define ZYK_WIDE_LANES 1
#include <immintrin.h>
#endif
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

// What the low 16 bits of a lane's product are compared with: below it,
// the lane is drawn again. Kind 1 doubles its 15 bits first (see the AVX
// lanes), which doubles the low half of the product.
template <PasswordKind kind>
constexpr int retryBelow()
{
    return kind == PasswordKind::LettersAndDigits ? 2 * 8 : int((std::uint32_t{1} << 16) % outcomes<kind>());
}

// Lanes that are not there: one or two characters at a time.
struct NoLanes {
    static constexpr std::size_t kWidth = 0;
};

#ifdef ZYK_LANES
// Eight characters from 128 bits, the same way in eight 16-bit lanes at
// once (SSE2, which every x86-64 processor has), written out only when
// none needs a retry.
struct Sse2Lanes {
    static constexpr std::size_t kWidth = 8;

    template <PasswordKind kind>
    [[gnu::always_inline]] static inline bool draw(const std::uint32_t *words, char *out)
    {
        const auto all = [](int value) { return _mm_set1_epi16(static_cast<short>(value)); };
        // 0 to 51 into A to Z, a to z
        const auto letters = [&all](__m128i index) {
            return _mm_add_epi16(_mm_add_epi16(index, all('A')),
                                 _mm_and_si128(_mm_cmpgt_epi16(index, all(25)), all(6)));
        };
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i *>(words));
        __m128i tooLow; // what the low half of the product is compared with, per lane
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
            tooLow = all(retryBelow<kind>());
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
};
#endif

#ifdef ZYK_WIDE_LANES
// The wide lanes are inlined only into the draw built for their instruction
// set (flatten, below), never into plain code.

// Sixteen characters from 256 bits. Kind 1 takes its 15 bits doubled (the
// top bit shifted out): the high half of the product is then the product of
// the 15 bits over 2^15, and the low half twice its remainder, so the one
// multiply-high of the other kinds serves.
struct Avx2Lanes {
    static constexpr std::size_t kWidth = 16;

    template <PasswordKind kind>
    [[gnu::target("avx2")]] static bool draw(const std::uint32_t *words, char *out)
    {
        const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(words));
        __m256i drawn = bits;
        __m256i n = _mm256_set1_epi16(short(outcomes<kind>()));
        __m256i isLetter = _mm256_setzero_si256();
        if constexpr (kind == PasswordKind::LettersAndDigits) {
            isLetter = _mm256_srai_epi16(bits, 15);
            drawn = _mm256_add_epi16(bits, bits);
            n = _mm256_add_epi16(_mm256_set1_epi16(10), _mm256_and_si256(isLetter, _mm256_set1_epi16(42)));
        }
        const __m256i retry = _mm256_subs_epu16(_mm256_set1_epi16(short(retryBelow<kind>())),
                                                _mm256_mullo_epi16(drawn, n));
        if (!_mm256_testz_si256(retry, retry)) [[unlikely]]
            return false;
        const __m256i outcome = _mm256_mulhi_epu16(drawn, n);
        const __m256i digits = _mm256_add_epi16(outcome, _mm256_set1_epi16('0'));
        const __m256i letters = _mm256_add_epi16(
            _mm256_add_epi16(outcome, _mm256_set1_epi16('A')),
            _mm256_and_si256(_mm256_cmpgt_epi16(outcome, _mm256_set1_epi16(25)), _mm256_set1_epi16(6)));
        __m256i characters = letters;
        if constexpr (kind == PasswordKind::DigitsOnly)
            characters = digits;
        else if constexpr (kind == PasswordKind::LettersAndDigits)
            characters = _mm256_blendv_epi8(digits, letters, isLetter);
        // packed per 128-bit half: the low 8 bytes of each half, side by side
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(characters, characters), 0b1000);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(packed));
        return true;
    }
};

// Thirty-two characters from 512 bits, as the AVX2 lanes, with masks.
struct Avx512Lanes {
    static constexpr std::size_t kWidth = 32;

    template <PasswordKind kind>
    [[gnu::target("avx512bw")]] static bool draw(const std::uint32_t *words, char *out)
    {
        const __m512i bits = _mm512_loadu_si512(words);
        __m512i drawn = bits;
        __m512i n = _mm512_set1_epi16(short(outcomes<kind>()));
        __mmask32 isLetter = 0;
        if constexpr (kind == PasswordKind::LettersAndDigits) {
            isLetter = _mm512_movepi16_mask(bits);
            drawn = _mm512_add_epi16(bits, bits);
            n = _mm512_mask_blend_epi16(isLetter, _mm512_set1_epi16(10), _mm512_set1_epi16(52));
        }
        if (_mm512_cmplt_epu16_mask(_mm512_mullo_epi16(drawn, n), _mm512_set1_epi16(short(retryBelow<kind>()))))
            [[unlikely]]
            return false;
        const __m512i outcome = _mm512_mulhi_epu16(drawn, n);
        const __m512i digits = _mm512_add_epi16(outcome, _mm512_set1_epi16('0'));
        const __m512i capitals = _mm512_add_epi16(outcome, _mm512_set1_epi16('A'));
        const __m512i letters = _mm512_mask_add_epi16(capitals, _mm512_cmpgt_epu16_mask(outcome, _mm512_set1_epi16(25)),
                                                      capitals, _mm512_set1_epi16(6));
        __m512i characters = letters;
        if constexpr (kind == PasswordKind::DigitsOnly)
            characters = digits;
        else if constexpr (kind == PasswordKind::LettersAndDigits)
            characters = _mm512_mask_blend_epi16(isLetter, digits, letters);
        _mm512_mask_cvtepi16_storeu_epi8(out, ~__mmask32{0}, characters);
        return true;
    }
};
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

// As many characters as the lanes take from as many 16-bit halves of the
// block, or two from 32 bits, whenever none of them needs a retry; else one
// the plain way. Either gives the very characters drawOne gives one after
// the other.
template <PasswordKind kind, class Width>
[[gnu::always_inline]] inline void BulkRandomSource::fill(std::span<char> out)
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
        if constexpr (Width::kWidth > 0) {
            if (i + Width::kWidth <= out.size()) {
                // The lanes start at a word of the block. Half a word is held
                // only after a retry, until the next one: a character on its
                // own uses it up.
                if (position.count == 16) [[unlikely]] {
                    out[i++] = drawAlone();
                    continue;
                }
                const std::uint32_t *words = nextWords(position, Width::kWidth / 2);
                if (words && position.count == 0 && Width::template draw<kind>(words, &out[i])) [[likely]] {
                    advance(position, Width::kWidth / 2);
                    i += Width::kWidth;
                    continue;
                }
            }
        }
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

// The draw of one lane width for each kind, one loop per kind, so that the
// kind's draws are laid out without a branch on the kind inside.
template <class Width>
struct LaneDraw {
    [[gnu::always_inline]] static inline void draw(BulkRandomSource &source, PasswordKind kind, std::span<char> out)
    {
        switch (kind) {
        case PasswordKind::LettersAndDigits:
            return source.fill<PasswordKind::LettersAndDigits, Width>(out);
        case PasswordKind::DigitsOnly:
            return source.fill<PasswordKind::DigitsOnly, Width>(out);
        case PasswordKind::LettersOnly:
            return source.fill<PasswordKind::LettersOnly, Width>(out);
        }
    }
};

namespace {

[[gnu::flatten]] void drawWithoutLanes(BulkRandomSource &source, PasswordKind kind, std::span<char> out)
{
    LaneDraw<NoLanes>::draw(source, kind, out);
}

#ifdef ZYK_LANES
[[gnu::flatten]] void drawWithSse2(BulkRandomSource &source, PasswordKind kind, std::span<char> out)
{
    LaneDraw<Sse2Lanes>::draw(source, kind, out);
}
#endif

#ifdef ZYK_WIDE_LANES
[[gnu::target("avx2"), gnu::flatten]] void drawWithAvx2(BulkRandomSource &source, PasswordKind kind,
                                                        std::span<char> out)
{
    LaneDraw<Avx2Lanes>::draw(source, kind, out);
}

[[gnu::target("avx512bw"), gnu::flatten]] void drawWithAvx512(BulkRandomSource &source, PasswordKind kind,
                                                              std::span<char> out)
{
    LaneDraw<Avx512Lanes>::draw(source, kind, out);
}
#endif

} // namespace

bool BulkRandomSource::canRun(Lanes lanes)
{
    switch (lanes) {
    case Lanes::None:
        return true;
    case Lanes::Sse2:
#ifdef ZYK_LANES
        return true;
#else
        return false;
#endif
    case Lanes::Avx2:
    case Lanes::Avx512:
#ifdef ZYK_WIDE_LANES
        // also asks whether the system saves the registers
        __builtin_cpu_init();
        return lanes == Lanes::Avx2 ? __builtin_cpu_supports("avx2") : __builtin_cpu_supports("avx512bw");
#else
        return false;
#endif
    }
    return false;
}

BulkRandomSource::Lanes BulkRandomSource::widestLanes()
{
    for (Lanes lanes : {Lanes::Avx512, Lanes::Avx2, Lanes::Sse2}) {
        if (canRun(lanes))
            return lanes;
    }
    return Lanes::None;
}

const char *BulkRandomSource::name(Lanes lanes)
{
    switch (lanes) {
    case Lanes::None:
        return "none";
    case Lanes::Sse2:
        return "SSE2";
    case Lanes::Avx2:
        return "AVX2";
    case Lanes::Avx512:
        return "AVX-512";
    }
    return "?";
}

void BulkRandomSource::drawCharacters(PasswordKind kind, std::span<char> out)
{
    switch (m_lanes) {
#ifdef ZYK_WIDE_LANES
    case Lanes::Avx512:
        return drawWithAvx512(*this, kind, out);
    case Lanes::Avx2:
        return drawWithAvx2(*this, kind, out);
#endif
#ifdef ZYK_LANES
    case Lanes::Sse2:
        return drawWithSse2(*this, kind, out);
#endif
    default:
        return drawWithoutLanes(*this, kind, out);
    }
}

BulkRandomSource::BulkRandomSource(BlockFiller filler, Lanes lanes)
    : m_filler(std::move(filler))
    , m_lanes(canRun(lanes) ? lanes : widestLanes())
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
