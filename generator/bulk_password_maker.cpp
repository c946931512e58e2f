#include "bulk_password_maker.h"

namespace zykgen {

namespace {

// Plays one fixed bit pattern to the generator, the way BulkRandomSource
// would play the same bits, and notes how many it used and whether they ran
// out before the character was decided.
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

    int used() const { return m_used; }
    bool ranOut() const { return m_ranOut; }

private:
    std::uint32_t m_pattern;
    int m_used = 0;
    bool m_ranOut = false;
};

} // namespace

BulkPasswordMaker::BulkPasswordMaker(PasswordKind kind)
    : m_kind(kind)
{
    std::string character;
    for (std::uint32_t pattern = 0; pattern < kTableSize; ++pattern) {
        PatternSource source(pattern);
        character.clear();
        appendCharactersFrom(source, kind, 1, character);
        if (!source.ranOut())
            m_table[pattern] = Entry{character.front(), static_cast<std::uint8_t>(source.used())};
    }
}

char BulkPasswordMaker::drawOneByOne(BulkRandomSource &random) const
{
    std::string character;
    appendCharactersFrom(random, m_kind, 1, character);
    return character.front();
}

} // namespace zykgen
