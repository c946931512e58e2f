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

// Flattened: every draw inlined with its bound known, which makes the
// loop several times faster.
template <PasswordKind kind>
[[gnu::flatten]] void fill(BulkRandomSource &random, std::span<char> out)
{
    BulkRandomSource::Position position = random.position();
    HeldDraws draws{random, position};
    for (char &c : out)
        c = drawCharacter(draws, kind);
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
