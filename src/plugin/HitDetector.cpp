/*
 * Follows the loudest channel's level with two envelopes and notes the sample indices where the
 * fast one pulls ahead of the slow one. The envelopes and the hold-off carry over from one detect
 * call to the next, while the list of hits starts afresh.
 */
#include "plugin/HitDetector.h"

#include <algorithm>
#include <cmath>

namespace
{
// The per-sample step of a one-pole follower, which covers about 63% of a jump within `seconds`.
float coefficient(double sampleRate, double seconds)
{
    return float(1.0 - std::exp(-1.0 / (sampleRate * seconds)));
}

constexpr std::array<float, 4> ratios{0.0f, 4.0f, 2.5f, 1.6f};
constexpr std::array<float, 4> floors{0.0f, 0.03f, 0.015f, 0.008f};
} // namespace

void HitDetector::prepare(double sampleRate)
{
    fastAttack = coefficient(sampleRate, 0.0005);
    fastRelease = coefficient(sampleRate, 0.02);
    slowAttack = coefficient(sampleRate, 0.015);
    slowRelease = coefficient(sampleRate, 0.2);
    holdOff = int(std::lround(sampleRate * 0.09));
    reset();
}

void HitDetector::reset()
{
    fast = slow = 0.0f;
    holdCounter = 0;
    hitCount = 0;
}

void HitDetector::setSensitivity(int index)
{
    const auto k = std::size_t(std::clamp(index, 0, 3));
    ratio = ratios[k];
    floor = floors[k];
}

void HitDetector::detect(const float* const* channels, int c, int n)
{
    hitCount = 0;
    if (ratio <= 0.0f)
    {
        // Cleared while off, so that switching on again starts from silence and not from stale
        // levels.
        fast = slow = 0.0f;
        holdCounter = 0;
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        float x = 0.0f;
        for (int ch = 0; ch < c; ++ch)
            x = std::max(x, std::abs(channels[ch][i]));
        fast += (x - fast) * (x > fast ? fastAttack : fastRelease);
        slow += (x - slow) * (x > slow ? slowAttack : slowRelease);
        if (holdCounter > 0)
            --holdCounter;
        else if (fast > floor && fast > slow * ratio && hitCount < maxHits)
        {
            hits[std::size_t(hitCount++)] = i;
            // At 48 kHz this is 4320 samples, so the next hit comes 4321 samples later at the
            // earliest.
            holdCounter = holdOff;
        }
    }
}
