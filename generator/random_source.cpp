#include "random_source.h"

#include <sodium.h>

namespace zykgen {

bool SystemRandomSource::prepare()
{
    // 0: initialised now, 1: already initialised, -1: no entropy source.
    return sodium_init() >= 0;
}

std::uint32_t SystemRandomSource::drawIndex(std::uint32_t n)
{
    return randombytes_uniform(n);
}

} // namespace zykgen
