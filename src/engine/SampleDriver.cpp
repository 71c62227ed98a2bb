// The per-sample work of the engine when anything plays: lane keys, segment
// and level switching with their fades, the mix with the dry signal, the
// kept part of the band split and the input meter.

#include "engine/PeakOfSums.h"
#include "engine/Shapes.h"
#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavel
{

using shapes::raisedCosine;

// Inlined into the per-sample driver, its only caller.
[[gnu::always_inline]] inline float TimeEngine::segmentGain(std::int64_t now, std::int64_t toChange)
{
    const Segment& current = segments_[std::size_t(current_)];
    const bool repeat = !current.key.idle && current.mode == std::uint8_t(Mode::repeat);
    if (repeat && current.loopPosition == 0 && current.elapsed > 0)
        sinceStart_ = 0; // a loop just restarted: fade it in
    preFading_ = false;

    // Fade out ahead of a coming change only when the read jumps there.
    double untilJump = std::numeric_limits<double>::infinity();
    double fade = fades_.length;
    if (toChange >= 1 && toChange <= fades_.length && !(keys_.tick().nextKey == current.key))
    {
        if (preFadeSerial_ != segmentSerial_ || preFadeChange_ != keys_.tick().changeSample)
        {
            Segment trial;
            begin(trial, keys_.tick().nextKey, now + toChange, 0.0, 0, keys_.call().samplesPerBeat,
                  *keys_.call().layer, current);
            const double lagThen = lagAt(current, current.elapsed + toChange);
            preFadeJump_ = std::abs(lagThen - lagAt(trial, 0)) > jumpSamples;
            preFadeSerial_ = segmentSerial_;
            preFadeChange_ = keys_.tick().changeSample;
        }
        if (preFadeJump_)
        {
            preFading_ = true;
            untilJump = double(toChange);
            fade = repeat ? fades_.length : fades_.out2ms;
        }
    }
    // A gated repeat also jumps at the end of its loop.
    if (repeat)
    {
        const std::int64_t r = current.loopLength - current.loopPosition;
        if (double(r) < untilJump && (toChange < 1 || r < toChange))
        {
            untilJump = double(r);
            fade = double(std::min<std::int64_t>(fades_.length, current.loopLength / 2));
            preFading_ = false;
        }
    }

    // Past the end of a fade the shape is 1: no division needed.
    const double fadeIn =
        sinceStart_ >= fades_.in1ms ? 1.0 : raisedCosine(double(sinceStart_) / fades_.in1ms);
    const double fadeOut =
        std::isinf(untilJump) ? 1.0 : raisedCosine(untilJump / std::max(fade, 1.0));
    const float gain = float(std::min(fadeIn, fadeOut));
    lastGain_ = gain;
    sinceStart_ = std::min(sinceStart_ + 1, sinceStartCap);
    return gain;
}

// How far into its block the time lane is at `hostPos`: 0 for a block that
// began before play started, or so long ago that its start left the history,
// which plays from now.
std::int64_t TimeEngine::elapsedInTimeBlock(const BeatPosition& at, std::int64_t now,
                                            std::int64_t hostPos)
{
    const std::int64_t elapsed = keys_.sinceTimeBlockStart(at, hostPos);
    if (elapsed < 1 || now - elapsed < restartAt_ || elapsed >= history_.maxLag() - maxBlock_ - 31)
        return 0;
    return elapsed;
}

// One call per chunk: the per-sample work inlines into this loop, so the
// call set-up is paid once per chunk.
void TimeEngine::runSamples(float* const* buffer, int numChannels, int offset, int n,
                            std::int64_t firstNow, std::int64_t firstHostPos, bool splitRunning)
{
    // Stereo in and out, the common case, with the channel counts as constants.
    if (numChannels == 2 && channels_ == 2)
    {
        for (int i = 0; i < n;)
        {
            runSample(buffer, 2, 2, offset + i, firstNow + i, firstHostPos + i, splitRunning);
            ++i;
            const int steady = steadyRun(firstHostPos + i, n - i);
            if (steady > 0)
            {
                runSteady(buffer, offset + i, steady, firstNow + i, splitRunning);
                i += steady;
            }
        }
        return;
    }
    for (int i = 0; i < n; ++i)
        runSample(buffer, numChannels, channels_, offset + i, firstNow + i, firstHostPos + i,
                  splitRunning);
}

// How many samples from `hostPos` on (at most `limit`) need none of the
// per-sample decisions: inside the tick last found, no fade running or due
// within them, no filter, and a segment that fades nothing by itself.
int TimeEngine::steadyRun(std::int64_t hostPos, int limit) const
{
    if (limit <= 0 || !keys_.call().playing || recheckKeys_ || segmentFade_ > 0 ||
        volume_.fading() > 0 || sinceStart_ < fades_.in1ms || filter_.running())
        return 0;
    const LaneKeys::TickState& state = keys_.tick();
    if (!state.valid || hostPos < state.firstSample || !state.keys[2].idle) return 0;
    std::int64_t end = std::min<std::int64_t>(state.nextSample, hostPos + limit);
    const Segment& current = segments_[std::size_t(current_)];
    if (!current.key.idle && current.mode == std::uint8_t(Mode::repeat))
    {
        // A repeat fades in as its loop restarts and out ahead of the loop's
        // end (see segmentGain): steady from after the one to before the other.
        if (current.loopPosition == 0 && current.elapsed > 0) return 0;
        const std::int64_t fade = std::max<std::int64_t>(
            1, std::min<std::int64_t>(fades_.length, current.loopLength / 2));
        end = std::min(end, hostPos + current.loopLength - current.loopPosition - fade + 1);
    }
    // A coming change may fade out ahead of it: stop short of its fade.
    if (state.hasChange) end = std::min<std::int64_t>(end, state.changeSample - fades_.length);
    return int(std::max<std::int64_t>(0, end - hostPos));
}

// `runSample` for a steady run: the keys hold, the segment's gain is 1 and
// the level applies alone, so only the render, the level and the mix remain.
// Each span is done in passes over local arrays: the wet signal sample by
// sample, then the kept part, the mix amounts and the dry signal, and last
// the output, whose stores then cannot alias the engine's own state.
void TimeEngine::runSteady(float* const* buffer, int offset, int n, std::int64_t firstNow,
                           bool splitRunning)
{
    constexpr int span = 64;
    Segment& current = segments_[std::size_t(current_)];
    Level& level = volume_.current();
    const int tick = keys_.tick().tick;
    preFading_ = false;
    lastGain_ = 1.0f;
    std::array<std::array<float, span>, 2> wet;
    std::array<std::array<float, span>, 2> dry;
    std::array<std::array<float, span>, 2> kept;
    std::array<float, span> mix;
    for (int done = 0; done < n; done += span)
    {
        const int m = std::min(span, n - done);
        // The segment, then the level: neither depends on the other.
        renderSteady(current, wet[0].data(), wet[1].data(), m);
        std::array<float, span> gains;
        level.advanceRun(fades_.gainSlew, gains.data(), m);
        for (int k = 0; k < m; ++k)
        {
            const auto j = std::size_t(k);
            wet[0][j] *= gains[j];
            wet[1][j] *= gains[j];
        }
        sinceStart_ = std::min(sinceStart_ + m, sinceStartCap);

        // The kept part: silent once the ring has held only zeros for its length.
        if (!splitRunning && keptDelay_.quiet())
        {
            for (auto& channel : kept)
                std::fill_n(channel.begin(), m, 0.0f);
            keptDelay_.skipQuiet(m);
        }
        else
        {
            for (int k = 0; k < m; ++k)
            {
                const int offsetInChunk = splitRunning ? (offset + done + k) % maxBlock_ : 0;
                for (int ch = 0; ch < 2; ++ch)
                    kept[std::size_t(ch)][std::size_t(k)] = keptDelay_.exchange(
                        ch, splitRunning ? input_.kept(ch)[offsetInChunk] : 0.0f);
                keptDelay_.advance(splitRunning);
            }
        }

        // At its target the ramp stays there: each step gives the target.
        if (mix_.now == mix_.target)
        {
            std::fill_n(mix.begin(), m, mix_.target);
            mix_.now = mix_.target;
        }
        else
        {
            LinearRamp ramp = mix_;
            for (int k = 0; k < m; ++k)
                mix[std::size_t(k)] = ramp.next();
            mix_.now = ramp.now;
        }

        const std::int64_t now = firstNow + done;
        for (int ch = 0; ch < 2; ++ch)
            history_.readSpan(ch, now, m, dry[std::size_t(ch)].data());

        float peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            float* out = buffer[ch] + offset + done;
            const float* w = wet[std::size_t(ch)].data();
            const float* d = dry[std::size_t(ch)].data();
            const float* k2 = kept[std::size_t(ch)].data();
            for (int k = 0; k < m; ++k)
                out[k] = (w[k] - d[k]) * mix[std::size_t(k)] + d[k] + k2[k];
            peak = peakOfSums(d, k2, m, peak);
        }
        meter_.update(tick, peak);
    }
}

[[gnu::always_inline]] inline void TimeEngine::runSample(float* const* buffer, int numChannels,
                                                         int engineChannels, int i,
                                                         std::int64_t now, std::int64_t hostPos,
                                                         bool splitRunning)
{
    static const Key idleKey{};
    const Key* keys[numLanes] = {&idleKey, &idleKey, &idleKey};
    std::array<double, numLanes> progress{};
    std::int64_t toChange = 0;
    BeatPosition position{};
    const Pattern& layer = *keys_.call().layer;

    // Keys only change with the tick: within one, the lanes already play them.
    bool keysMayDiffer = true;
    if (keys_.call().playing)
    {
        const LaneKeys::TickState& state = keys_.tick();
        if (state.valid && hostPos >= state.firstSample && hostPos < state.nextSample)
        {
            // Still inside the tick last found: its keys hold.
            position.cycle = state.cycle;
            position.tick = state.tick;
            position.phase = double(hostPos - delaySamples) * keys_.call().beatsPerSample -
                             double(position.cycle) * keys_.call().patternBeats;
            keysMayDiffer = false;
        }
        else
        {
            position = keys_.positionInTick(hostPos, keysMayDiffer);
        }
        keysMayDiffer = keysMayDiffer || recheckKeys_;
        recheckKeys_ = false;
        // Progress matters only where a lane begins a block or reads a filter
        // setting: the first two on a new tick, the filter lane while it plays.
        for (int lane = 0; lane < numLanes; ++lane)
        {
            keys[lane] = &keys_.tick().keys[std::size_t(lane)];
            if (!keysMayDiffer && !(lane == 2 && !keys[lane]->idle)) continue;
            const double p = (position.phase - keys_.tick().startBeats[std::size_t(lane)]) *
                             keys_.tick().lengthInverse[std::size_t(lane)];
            progress[std::size_t(lane)] = std::clamp(p, 0.0, 1.0);
        }
        if (keys_.tick().hasChange) toChange = keys_.tick().changeSample - hostPos;
    }

    // Time lane switch.
    bool timeChanged = false;
    bool coldStart = false;
    if (keysMayDiffer && !(*keys[0] == segments_[std::size_t(current_)].key))
    {
        const std::int64_t elapsed = keys[0]->idle ? 0 : elapsedInTimeBlock(position, now, hostPos);
        current_ ^= 1;
        Segment& previous = segments_[std::size_t(current_ ^ 1)];
        previous.gatedLoop = false; // it crossfades its own loop while fading out
        Segment& current = segments_[std::size_t(current_)];
        begin(current, *keys[0], now, progress[0], elapsed, keys_.call().samplesPerBeat, layer,
              previous);
        current.gatedLoop = true;
        ++segmentSerial_;
        timeChanged = true;
        // A segment already faded out needs no crossfade: the new one fades in.
        coldStart = preFading_ || lastGain_ < 0.5f;
        segmentFade_ = coldStart ? 0 : fades_.length;
        if (coldStart) sinceStart_ = 0;
    }
    const float gain = segmentGain(now, toChange);

    // Volume lane switch.
    if (keysMayDiffer && !(*keys[1] == volume_.current().key))
    {
        volume_.change(*keys[1], progress[1], keys_.call().samplesPerBeat, layer,
                       coldStart ? 0 : fades_.length);
        jointFade_ = timeChanged;
    }
    else if (timeChanged)
    {
        jointFade_ = false;
    }

    // Render and apply the levels.
    std::array<float, 2> wet{};
    render(segments_[std::size_t(current_)], wet.data());
    for (int ch = 0; ch < engineChannels; ++ch)
        wet[std::size_t(ch)] *= gain;
    const float gainA = volume_.current().advance(fades_.gainSlew);
    Level& previousLevel = volume_.previous();
    bool levelApplied = false;
    if (segmentFade_ > 0)
    {
        std::array<float, 2> prev{};
        render(segments_[std::size_t(current_ ^ 1)], prev.data());
        const float e = float(raisedCosine(1.0 - double(segmentFade_) / fades_.length));
        if (jointFade_)
        {
            // Time and volume changed together: fade the two products.
            const float gainB = previousLevel.advance(fades_.gainSlew);
            for (int ch = 0; ch < engineChannels; ++ch)
            {
                const float p = gainB * prev[std::size_t(ch)];
                wet[std::size_t(ch)] = (gainA * wet[std::size_t(ch)] - p) * e + p;
            }
            volume_.stepFade();
            levelApplied = true;
        }
        else
        {
            for (int ch = 0; ch < engineChannels; ++ch)
                wet[std::size_t(ch)] =
                    (wet[std::size_t(ch)] - prev[std::size_t(ch)]) * e + prev[std::size_t(ch)];
        }
        --segmentFade_;
    }
    if (!levelApplied)
    {
        if (volume_.fading() > 0)
        {
            const float gainB = previousLevel.advance(fades_.gainSlew);
            const float e = float(raisedCosine(1.0 - double(volume_.fading()) / fades_.length));
            for (int ch = 0; ch < engineChannels; ++ch)
            {
                const float w = wet[std::size_t(ch)];
                wet[std::size_t(ch)] = (gainA * w - gainB * w) * e + gainB * w;
            }
            volume_.stepFade();
        }
        else
        {
            for (int ch = 0; ch < engineChannels; ++ch)
                wet[std::size_t(ch)] *= gainA;
        }
    }

    // Off and staying off: the filter states were cleared when it went off.
    if (!keys[2]->idle || filter_.running()) filter_.step(wet.data(), *keys[2], progress[2], keys_);

    const float mixNow = mix_.next();

    // The kept part went round the effect; it comes back 8 samples later,
    // in step with the delayed clock.
    std::array<float, 2> kept{};
    const int offsetInChunk = splitRunning ? i % maxBlock_ : 0;
    for (int ch = 0; ch < engineChannels; ++ch)
        kept[std::size_t(ch)] =
            keptDelay_.exchange(ch, splitRunning ? input_.kept(ch)[offsetInChunk] : 0.0f);
    keptDelay_.advance(splitRunning);

    std::array<float, 2> dry{};
    float peak = 0.0f;
    const std::int64_t drySlot = history_.slotOf(now);
    for (int ch = 0; ch < engineChannels; ++ch)
    {
        dry[std::size_t(ch)] = now >= 0 ? history_.channel(ch)[drySlot] : 0.0f; // never past newest
        peak = std::max(peak, std::abs(dry[std::size_t(ch)] + kept[std::size_t(ch)]));
    }
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const std::size_t m = std::size_t(std::min(ch, engineChannels - 1));
        buffer[ch][i] = (wet[m] - dry[m]) * mixNow + dry[m] + kept[m];
    }
    if (keys_.call().playing) meter_.update(position.tick, peak);
}

} // namespace kavel
