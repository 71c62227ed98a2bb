#pragma once

// The chain: up to sixteen steps, each a slot (1..12, 0 for a rest) played
// for a number of bars. Its text form is "slot" "x" "bars" steps joined by
// commas, for example "1x1,2x1". Plain C++.

#include <array>
#include <cstdint>
#include <string>

namespace chain
{
inline constexpr int maxSteps = 16;

// The canonical text: unreadable tokens dropped, slots 0..12 kept, bars
// clamped to 1..16, at most sixteen steps.
std::string normalise(const std::string& text);

// One step packed as (slot << 8) | bars; a stored 0 bars counts as 1.
struct Steps
{
    std::array<std::uint16_t, maxSteps> entries{};
    int length = 0;
};

// Reads stored text as it stands (no normalisation), at most sixteen steps.
Steps parse(const std::string& text);

inline int slotOf(std::uint16_t entry)
{
    return entry >> 8;
}
inline int barsOf(std::uint16_t entry)
{
    const int bars = entry & 255;
    return bars < 1 ? 1 : bars;
}
} // namespace chain
