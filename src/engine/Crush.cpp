// The filter lane's crusher: sample-and-hold at a lower rate, fewer bits,
// and soft clipping relative to a peak follower, so that the drive sounds
// the same whatever the input level.

#include "engine/FilterStage.h"

#include <algorithm>
#include <cmath>

namespace kavel
{

namespace
{

// Below this the follower is inaudible; flushing it keeps its decay out of
// the slow denormal range during silence.
constexpr float tinyEnvelope = 1e-20f;

} // namespace

void FilterStage::crush(float* frame, float amount)
{
    const Coefficients& c = coefficients_;
    const float e = c.drive;
    const float f = c.correction;

    // The envelope follows the peaks; shaping clips relative to it.
    auto follow = [this](int ch, float x)
    {
        float& envelope = crushEnvelope_[std::size_t(ch)];
        envelope = std::max(envelope * envelopeDecay_, std::abs(x));
        if (envelope < tinyEnvelope) envelope = 0.0f;
        return envelope;
    };
    auto shape = [e, f](float x, float envelope)
    {
        if (!(e > 0.001f && envelope > 1e-6f)) return x;
        return std::tanh(std::clamp(x / envelope, -1.0f, 1.0f) * e) * f * envelope;
    };
    auto mixed = [amount](float x, float z, float envelope)
    { return x + (std::clamp(z, -envelope, envelope) - x) * amount; };

    if (type_ == int(FilterKind::drive))
    {
        for (int ch = 0; ch < channels_; ++ch)
        {
            const float x = frame[ch];
            const float envelope = follow(ch, x);
            frame[ch] = mixed(x, shape(x, envelope), envelope);
        }
        return;
    }

    // Crush and destroy: hold a sample at the hold rate, then quantise.
    bool take = true;
    if (c.holdRate < 0.44 * sampleRate_)
    {
        crushPhase_ += c.holdRate / sampleRate_;
        take = crushPhase_ >= 1.0;
        if (take) crushPhase_ -= std::floor(crushPhase_);
    }
    for (int ch = 0; ch < channels_; ++ch)
    {
        const float x = frame[ch];
        const float envelope = follow(ch, x);
        float& hold = crushHold_[std::size_t(ch)];
        if (take) hold = shape(x, envelope);
        const float z = std::round(hold / c.step) * c.step; // halves away from zero
        frame[ch] = mixed(x, z, envelope);
    }
}

} // namespace kavel
