/*
 * Keeps recent input in one ring per channel. Both remember and delay write the ring and move the
 * shared index by n, so calls to either can follow each other from block to block without a gap in
 * the history.
 */
#include "plugin/BypassDelay.h"

#include <algorithm>

void BypassDelay::clear()
{
    for (auto& ring : rings)
        ring.fill(0.0f);
    index = 0;
}

void BypassDelay::remember(const float* const* channels, int c, int n)
{
    c = std::min(c, 2);
    for (int ch = 0; ch < c; ++ch)
        for (int i = std::max(0, n - length); i < n; ++i)
            rings[std::size_t(ch)][std::size_t((index + i) % length)] = channels[ch][i];
    index = (index + n) % length;
}

void BypassDelay::delay(float* const* channels, int c, int n)
{
    c = std::min(c, 2);
    for (int ch = 0; ch < c; ++ch)
    {
        auto& ring = rings[std::size_t(ch)];
        float* x = channels[ch];
        for (int i = 0; i < n; ++i)
        {
            // In a block longer than the ring, sample 32 picks up here what sample 0 stored.
            float& slot = ring[std::size_t((index + i) % length)];
            const float older = slot;
            slot = x[i];
            x[i] = older;
        }
    }
    index = (index + n) % length;
}
