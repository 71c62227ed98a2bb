#pragma once

// The last 32 input samples of each of up to two channels, so that the
// bypassed output is the input 32 samples late: the same latency as the
// processed path, and no jump when bypass switches.

#include <array>

class BypassDelay
{
public:
    static constexpr int length = 32;

    void clear();
    // Records the input without changing it (the processed path).
    void remember(const float* const* channels, int c, int n);
    // Replaces the input by itself delayed by `length` samples.
    void delay(float* const* channels, int c, int n);

private:
    std::array<std::array<float, length>, 2> rings{};
    int index = 0;
};
