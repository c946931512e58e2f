#include "bulk_password_maker.h"

namespace zykgen {

namespace {

// Plays one fixed bit pattern to the generator, the way BulkRandomSource
// would play the same bits, and notes whether they ran out before the
// character was decided.
class PatternSource {
public:
    explicit PatternSource(std::uint32_t pattern)
        : m_pattern(pattern)
    {
    }

    std::uint32_t drawIndex(std::uint32_t n)
    {
        return detail::drawBelow(n, [this](int width) -> std::uint32_t {
            if (m_used + width > BulkPasswordMaker::kLookAheadBits) {
                m_ranOut = true;
                return 0; // ends the draw; the result is thrown away
            }
            const std::uint32_t value = (m_pattern >> m_used) & ((std::uint32_t{1} << width) - 1);
            m_used += width;
            return value;
        });
    }

    bool ranOut() const { return m_ranOut; }

private:
    std::uint32_t m_pattern;
    int m_used = 0;
    bool m_ranOut = false;
};

// Draws one by one from a position held outside the source.
struct PositionDraws {
    BulkRandomSource &random;
    BulkRandomSource::Position &position;
    std::uint32_t drawIndex(std::uint32_t n) { return random.drawIndex(position, n); }
};

} // namespace

BulkPasswordMaker::BulkPasswordMaker(PasswordKind kind)
    : m_kind(kind)
{
    for (std::uint32_t pattern = 0; pattern < kTableSize; ++pattern) {
        PatternSource source(pattern);
        const char character = drawCharacter(source, kind);
        if (!source.ranOut())
            m_table[pattern] = Entry{character, true};
    }
}

// Flattened: the draws inlined here make the slow way about a fifth faster
// over all, as it is taken for about 1 character in 23.
[[gnu::flatten]] char BulkPasswordMaker::drawOneByOne(BulkRandomSource &random, BulkRandomSource::Position &position) const
{
    PositionDraws draws{random, position};
    return drawCharacter(draws, m_kind);
}

} // namespace zykgen
