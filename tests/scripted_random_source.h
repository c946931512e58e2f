#pragma once

#include "random_source.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

// A random source that plays back given values and records every bound it
// was asked for, so tests can pin the order of draws.
class ScriptedRandomSource : public zykgen::RandomSource {
public:
    // Thrown when the generator wants a draw the script does not hold.
    struct Exhausted {
        std::uint32_t bound;
    };

    explicit ScriptedRandomSource(std::vector<std::uint32_t> values = {}, bool ready = true)
        : m_values(std::move(values))
        , m_ready(ready)
    {
    }

    bool prepare() override { return m_ready; }

    std::uint32_t drawIndex(std::uint32_t n) override
    {
        if (m_next == m_values.size())
            throw Exhausted{n};
        const std::uint32_t value = m_values[m_next++];
        if (value >= n)
            throw std::logic_error("scripted value out of the asked range");
        m_bounds.push_back(n);
        return value;
    }

    const std::vector<std::uint32_t> &bounds() const { return m_bounds; }
    bool allUsed() const { return m_next == m_values.size(); }

private:
    std::vector<std::uint32_t> m_values;
    std::size_t m_next = 0;
    std::vector<std::uint32_t> m_bounds;
    bool m_ready = true;
};
