#pragma once

#include <cstdint>

namespace zykgen {

// Where every random choice of a password comes from. The generator only ever
// asks for a whole number below a small bound, so that is the whole seam.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Makes the source usable; false when it cannot be had. Nothing may be
    // drawn from a source whose prepare() failed.
    virtual bool prepare() { return true; }

    // A whole number from 0 to n - 1, every value equally likely. n >= 1.
    virtual std::uint32_t drawIndex(std::uint32_t n) = 0;
};

// The operating system's cryptographic random source, through libsodium.
// Draws are exactly uniform (rejection sampling inside libsodium), never
// scaled from a float and never reduced by a bare modulo.
class SystemRandomSource final : public RandomSource {
public:
    bool prepare() override;
    std::uint32_t drawIndex(std::uint32_t n) override;
};

} // namespace zykgen
