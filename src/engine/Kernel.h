#pragma once

// The windowed-sinc table behind the 16-tap fractional history read. Shared,
// constant, built once on first use (thread-safe static initialisation).

#include <array>

namespace kavel
{

struct InterpolationKernel
{
    static constexpr int taps = 16;
    static constexpr int phases = 512;

    // Row r serves the fraction r / phases; entry i weights the tap i - 7
    // samples from the read's integer position. Every row sums to 1.
    std::array<std::array<float, taps>, phases + 1> rows{};
};

const InterpolationKernel& interpolationKernel();

} // namespace kavel
