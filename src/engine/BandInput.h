#pragma once

// The engine's input for one chunk: the buffer itself, or, while a band is
// chosen, the chosen band with the rest set aside as the kept part, which
// bypasses the effect and comes back through `KeptDelay` in step with the
// delayed clock. Changing the band fades the split out and in again.

#include "engine/BandSplit.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kavel
{

// The part of the spectrum the effect applies to; the rest stays dry.
enum class EffectBand : int
{
    full = 0,
    highs = 1,
    lows = 2,
};

class BandInput
{
public:
    void prepare(double sampleRate, int maxBlock, int channels);
    void clear();

    // Out-of-range bands become `full`; NaN keeps the split frequency.
    void setBand(EffectBand band, float splitHz);
    EffectBand band() const { return band_; }
    float splitHz() const { return splitHz_; }

    // Takes `n` samples from `offset` on as the engine's input (`engaged`:
    // the chosen band applies, else the full band). Returns whether the split
    // ran, so that the chunk has a kept part.
    bool take(float* const* buffer, int numChannels, int offset, int n, bool engaged);

    // The chunk's engine input and kept part of each channel.
    const float* input(int ch) const { return input_[std::size_t(ch)].data(); }
    const float* kept(int ch) const { return kept_[std::size_t(ch)].data(); }

private:
    double sampleRate_ = 44100.0;
    int channels_ = 2;
    EffectBand band_ = EffectBand::full;
    float splitHz_ = 200.0f;
    EffectBand active_ = EffectBand::full; // the band split off now
    float amount_ = 0.0f;                  // how far the split is faded in
    float step_ = 0.0f;                    // 20 ms fades
    std::array<BandSplit, 2> splits_{};
    std::array<std::vector<float>, 2> input_{};
    std::array<std::vector<float>, 2> kept_{};
};

// The kept part on its way round the effect: each value comes back `length`
// samples after it went in.
class KeptDelay
{
public:
    static constexpr int length = 8;

    void clear()
    {
        for (auto& ring : ring_)
            ring.fill(0.0f);
        index_ = 0;
        quiet_ = length;
    }

    // Whether only zeros are inside.
    bool quiet() const { return quiet_ >= length; }

    // Channel `ch`'s value from `length` samples ago, with `in` put in its place.
    float exchange(int ch, float in)
    {
        float& slot = ring_[std::size_t(ch)][std::size_t(index_)];
        const float out = slot;
        slot = in;
        return out;
    }
    // On to the next sample once every channel is exchanged; `fed` tells that
    // the values put in may be non-zero.
    void advance(bool fed)
    {
        next();
        quiet_ = fed ? 0 : std::min(quiet_ + 1, length);
    }
    // On to the next sample, counting zeros put in later with `drained`.
    void next() { index_ = (index_ + 1) & (length - 1); }
    void drained(int n) { quiet_ += n; }
    // `n` samples of zeros in and out while quiet.
    void skipQuiet(int n) { index_ = (index_ + n) & (length - 1); }

private:
    std::array<std::array<float, length>, 2> ring_{};
    int index_ = 0;
    int quiet_ = length; // samples since a non-zero value went in
};

} // namespace kavel
