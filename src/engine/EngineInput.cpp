// The engine's input for one chunk (see BandInput.h).

#include "engine/BandInput.h"
#include "engine/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{

// Both channels get buffers whatever `channels` says; `take` writes `n` values into them
// unchecked, so `n` must not exceed `maxBlock`.
void BandInput::prepare(double sampleRate, int maxBlock, int channels)
{
    sampleRate_ = sampleRate;
    channels_ = channels;
    for (int ch = 0; ch < 2; ++ch)
    {
        input_[std::size_t(ch)].assign(std::size_t(maxBlock), 0.0f);
        kept_[std::size_t(ch)].assign(std::size_t(maxBlock), 0.0f);
    }
    step_ = float(1.0 / (0.02 * sampleRate_));
}

// The chosen band and frequency stay, so an engaged band fades in again from zero.
void BandInput::clear()
{
    for (BandSplit& split : splits_)
        split.clear();
    active_ = EffectBand::full;
    amount_ = 0.0f;
}

void BandInput::setBand(EffectBand band, float splitHz)
{
    band_ = (band == EffectBand::highs || band == EffectBand::lows) ? band : EffectBand::full;
    // NaN would pass through the clamp, since every comparison with it is false.
    if (!std::isnan(splitHz)) splitHz_ = std::clamp(splitHz, 20.0f, 5000.0f);
}

bool BandInput::take(float* const* buffer, int numChannels, int offset, int n, bool engaged)
{
    const EffectBand target = engaged ? band_ : EffectBand::full;
    // The split keeps running after the target turns full, until its fade-out has ended.
    const bool running =
        !(target == EffectBand::full && active_ == EffectBand::full && amount_ <= 0.0f);

    if (!running)
    {
        for (int ch = 0; ch < channels_; ++ch)
        {
            float* in = input_[std::size_t(ch)].data();
            if (ch < numChannels)
                std::copy_n(buffer[ch] + offset, n, in);
            else
                std::fill_n(in, n, 0.0f);
        }
        // `kept_` still holds older values here, so callers must heed the false.
        return false;
    }

    // The tangent grows without bound towards half the rate; at 8 kHz, 5000 Hz becomes 3600.
    const double hz = std::min(double(splitHz_), 0.45 * sampleRate_);
    const double g = std::tan(std::numbers::pi * hz / sampleRate_);
    for (BandSplit& split : splits_)
        split.setCutoff(g);

    for (int i = 0; i < n; ++i)
    {
        if (target == active_)
        {
            if (active_ != EffectBand::full) amount_ = std::min(1.0f, amount_ + step_);
        }
        else
        {
            amount_ = std::max(0.0f, amount_ - step_);
            // The band swaps only at zero amount: highs to lows takes 20 ms out, then 20 ms in.
            if (amount_ <= 0.0f) active_ = target;
        }
        const float a = float(shapes::raisedCosine(double(amount_)));

        for (int ch = 0; ch < channels_; ++ch)
        {
            const float x = ch < numChannels ? buffer[ch][offset + i] : 0.0f;
            const BandSplit::Parts parts = splits_[std::size_t(ch)].process(x);
            // A full `active_` lands in the lows case, harmlessly: its amount is zero, so the
            // input is `x` and the kept part zero.
            const bool highs = active_ == EffectBand::highs;
            const float effected = highs ? parts.high : parts.low;
            const float kept = highs ? parts.low : parts.high;
            // Input plus kept part is x * (1 - a) + (low + high) * a, so nothing is lost mid-fade.
            input_[std::size_t(ch)][std::size_t(i)] = x + (effected - x) * a;
            kept_[std::size_t(ch)][std::size_t(i)] = kept * a;
        }
    }
    return true;
}

} // namespace kavel
