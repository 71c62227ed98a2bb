/*
 * Renders a looped recording through four engines in series, block by block. Each block is filled
 * from the loop at the preview's own beat clock, searched for hits, then processed in place in
 * stretches that end at the hits, so the pattern can restart in mid-block. Settings and slots are
 * only stored when given and take effect at the next block; prepare() must come before the first
 * one.
 */
#include "preview/PreviewPlayer.h"

#include <algorithm>
#include <cmath>

namespace kavel
{

namespace
{
int nearestIndex(float value, int last)
{
    // Rounding NaN or an infinity to an integer has no defined result, so those choose 0; 1.6
    // chooses 2.
    if (!std::isfinite(value)) return 0;
    return std::clamp(int(std::lround(value)), 0, last);
}

// Sixteenth notes between fresh slices by the refresh choice; -1 keeps
// each block's own.
constexpr std::array<int, 6> repeatRefreshSixteenths{-1, 0, 16, 8, 4, 2};
} // namespace

void PreviewPlayer::prepare(double rate, int maxBlock, double sourceRate, int frames)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    loopRate = sourceRate > 0.0 ? sourceRate : 44100.0;
    // At least one frame, as the loop position is taken modulo this length.
    loopFrames = std::max(1, frames);
    for (auto& channel : loop)
        channel.assign(std::size_t(loopFrames), 0.0f);
    for (auto& e : engines)
        e.prepare(sampleRate, maxBlock, channels);
    updateEngineSettings();
    for (auto& e : engines)
        e.reset();
    hits.prepare(sampleRate);
    previewPpq = 0.0;
    restartLatch = false;
    restartAnchor = 0.0;
}

void PreviewPlayer::setSlot(int newSlot, const PlainSlot& plain)
{
    slot = std::clamp(newSlot, 0, PatternBank::numSlots - 1);
    // All four layers are copied whatever the slot's layer count, so empty ones replace those of
    // the slot before.
    for (int j = 0; j < numLayers; ++j)
        fromPlain(plain.layers[std::size_t(j)], layers[j]);
}

void PreviewPlayer::updateEngineSettings()
{
    const float mix = settings.mix / 100.0f;
    const auto band = TimeEngine::Band(nearestIndex(settings.band, 2));
    const auto resample = TimeEngine::Resample(nearestIndex(settings.resample, 2));
    const int refresh =
        repeatRefreshSixteenths[std::size_t(nearestIndex(settings.repeatRefresh, 5))];
    for (auto& e : engines)
    {
        e.setSmoothMs(settings.smooth);
        // Clamping would let NaN through, so a NaN mix leaves the engines' last target in place.
        if (!std::isnan(mix)) e.setMixTarget(std::clamp(mix, 0.0f, 1.0f));
        e.setBand(band, settings.bandSplit);
        e.setResample(resample);
        e.setRefreshOverride(refresh);
    }
}

void PreviewPlayer::fillFromLoop(float* const* out, int n)
{
    const double length = double(loopFrames);
    const double step = loopRate / sampleRate;
    // Worked out afresh from the beat clock, so rounding in the steps never builds up across
    // blocks. Beat 4 is 2 seconds, or frame 88200 at 44100 Hz, before wrapping.
    const double start = std::fmod(previewPpq * 60.0 / tempo * loopRate, length);
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* source = loop[std::size_t(ch)].data();
        float* target = out[ch];
        double position = start;
        for (int i = 0; i < n; ++i)
        {
            const int i0 = std::min(int(position), loopFrames - 1);
            // The last frame blends into the first, which joins the loop's ends.
            const int i1 = i0 + 1 < loopFrames ? i0 + 1 : 0;
            const float t = float(position - double(i0));
            target[i] = source[i0] + (source[i1] - source[i0]) * t;
            position += step;
            if (position >= length) position -= length;
        }
    }
}

void PreviewPlayer::renderUpTo(float* const* out, int n, int end)
{
    end = std::clamp(end, 0, n);
    const int from = rendered;
    // A hit at or before the rendered point adds no stretch.
    if (end <= from) return;
    float* pointers[channels] = {out[0] + from, out[1] + from};
    for (int j = 0; j < numLayers; ++j)
    {
        // Engine j hears sound already delayed by the j engines before it, so its position is set
        // back by as much.
        const Transport transport{
            true, ppq + from * u - restartAnchor - TimeEngine::delaySamples * j * u, tempo};
        engines[std::size_t(j)].process(pointers, channels, end - from, transport, layers[j], slot);
    }
    rendered = end;
}

void PreviewPlayer::process(float* left, float* right, int n)
{
    if (n < 1) return;
    float* const out[channels] = {left, right};

    // The loop stands in for the input, playing from the preview's own clock.
    ppq = previewPpq;
    fillFromLoop(out, n);
    previewPpq += n * tempo / 60.0 / sampleRate;

    hits.setSensitivity(nearestIndex(settings.hits, 3));
    // Must precede rendering, because the engines overwrite the same buffer.
    hits.detect(out, channels, n);
    // Hits are the only restarts here; the first block of a run starts at
    // the pattern's beginning.
    if (!hits.enabled() || !restartLatch) restartAnchor = 0.0;
    restartLatch = true;

    updateEngineSettings();

    u = tempo / 60.0 / sampleRate;
    hostSample = std::llround(ppq * (1.0 / u));
    rendered = 0;
    for (int k = 0; k < hits.count(); ++k)
    {
        const int h = hits.hit(k);
        renderUpTo(out, n, h);
        // With beat 2 at 48000 Hz, u is 1/24000 and hostSample 48000; a hit at 100 gives 48092 /
        // 24000, so the first layer resumes 8 samples into the pattern.
        restartAnchor = double(hostSample + h - 8) * u;
    }
    renderUpTo(out, n, n);
}

} // namespace kavel
