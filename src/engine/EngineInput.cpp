// The engine's input for one chunk: the buffer itself, or, while a band is
// chosen, the chosen band with the rest set aside as the kept part, which
// bypasses the effect and is added back 8 samples later.

#include "engine/Shapes.h"
#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{

bool TimeEngine::splitBand(float* const* buffer, int numChannels, int offset, int n, bool playing,
                           bool hasBlocks)
{
    const Band target = playing && hasBlocks ? band_ : Band::full;
    const bool running =
        !(target == Band::full && activeBand_ == Band::full && bandAmount_ <= 0.0f);

    if (!running)
    {
        for (int ch = 0; ch < channels_; ++ch)
        {
            float* in = engineInput_[std::size_t(ch)].data();
            if (ch < numChannels)
                std::copy_n(buffer[ch] + offset, n, in);
            else
                std::fill_n(in, n, 0.0f);
        }
        return false;
    }

    const double hz = std::min(double(splitHz_), 0.45 * sampleRate_);
    const double g = std::tan(std::numbers::pi * hz / sampleRate_);
    for (BandSplit& split : splits_)
        split.setCutoff(g);

    for (int i = 0; i < n; ++i)
    {
        if (target == activeBand_)
        {
            if (activeBand_ != Band::full) bandAmount_ = std::min(1.0f, bandAmount_ + bandStep_);
        }
        else
        {
            bandAmount_ = std::max(0.0f, bandAmount_ - bandStep_);
            if (bandAmount_ <= 0.0f) activeBand_ = target;
        }
        const float a = float(shapes::raisedCosine(double(bandAmount_)));

        for (int ch = 0; ch < channels_; ++ch)
        {
            const float x = ch < numChannels ? buffer[ch][offset + i] : 0.0f;
            const BandSplit::Parts parts = splits_[std::size_t(ch)].process(x);
            const bool highs = activeBand_ == Band::highs;
            const float effected = highs ? parts.high : parts.low;
            const float kept = highs ? parts.low : parts.high;
            engineInput_[std::size_t(ch)][std::size_t(i)] = x + (effected - x) * a;
            keptPart_[std::size_t(ch)][std::size_t(i)] = kept * a;
        }
    }
    return true;
}

} // namespace kavel
