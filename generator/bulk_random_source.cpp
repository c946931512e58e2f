#include "bulk_random_source.h"

#include <sodium.h>

namespace zykgen {

void BulkRandomSource::fillFromSystem(std::span<std::uint32_t> words)
{
    // A key is used for one block only, so the all-zero nonce never repeats
    // under a key, and no earlier block can be rebuilt from what stays in memory.
    unsigned char key[crypto_stream_chacha20_KEYBYTES];
    unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
    randombytes_buf(key, sizeof key);
    crypto_stream_chacha20(reinterpret_cast<unsigned char *>(words.data()), words.size_bytes(), nonce, key);
    sodium_memzero(key, sizeof key);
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
