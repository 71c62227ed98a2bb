/*
 * Drives the engine one host buffer at a time. process compares the transport with the position
 * predicted by the previous call, which tells steady playback from a jump, then cuts the buffer
 * into chunks of at most maxBlock_ samples. A chunk is recorded in the history before anything is
 * read back, since output runs 8 samples behind the newest input. When nothing but dry sound is
 * due, runFastPath copies it and moves the counters on; otherwise runSamples renders the chunk.
 * Until prepare has sized the history, process returns without touching the buffer.
 */
#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>

namespace kavel
{

TimeEngine::TimeEngine()
{
    // Brings the fades, mix step and filter in line with the default setting before prepare: 4 ms
    // at 44100 Hz is 176 samples.
    setSmoothMs(smoothMs_);
}

void TimeEngine::prepare(double sampleRate, int maxBlock, int channels)
{
    // 16 seconds at 44100 Hz, the rate that also stands in when the given one is zero, negative or
    // NaN.
    double span = 705600.0;
    if (sampleRate > 0.0)
        span = std::ceil(16.0 * sampleRate);
    else
        sampleRate = 44100.0;
    sampleRate_ = sampleRate;
    channels_ = std::clamp(channels, 1, 2);
    maxBlock_ = std::max(1, maxBlock);

    history_.prepare(channels_, maxBlock_ + std::int64_t(span) + 32);

    grains_.prepare(sampleRate_);

    input_.prepare(sampleRate_, maxBlock_, channels_);
    // Must follow the new rate and channel count, which the fade lengths and the filter are worked
    // out from.
    setSmoothMs(smoothMs_);
    reset();
}

void TimeEngine::reset()
{
    history_.clear();

    // Idle segments play the delayed input at start + elapsed, which must be
    // the delayed clock: the first sample after a reset is at -8 on it.
    for (Segment& s : segments_)
    {
        s = Segment{};
        s.start = -delaySamples;
    }
    current_ = 0;
    segmentFade_ = 0;
    volume_.clear();
    jointFade_ = false;
    preFading_ = false;
    // Counts as started long ago, so no fade-in is pending and the fast path can be taken at once.
    sinceStart_ = sinceStartCap;
    lastGain_ = 1.0f;
    mix_.now = mix_.target;
    filter_.clear();
    keys_.clear();

    input_.clear();
    keptDelay_.clear();

    ++restarts_;
    wasPlaying_ = false;
    restartAt_ = 0;
    meter_.restart();
    preFadeSerial_ = ~std::uint64_t(0);
    playheadPlaying_.store(false, std::memory_order_relaxed);
}

void TimeEngine::setSmoothMs(float ms)
{
    // NaN keeps the earlier setting, yet everything below is still worked out again, as prepare
    // needs after a rate change.
    if (!std::isnan(ms)) smoothMs_ = std::clamp(ms, 0.5f, 50.0f);
    fades_.set(sampleRate_, smoothMs_);
    // A full swing of the mix takes 20 ms, 882 samples at 44100 Hz.
    mix_.step = float(1.0 / (0.02 * sampleRate_));
    filter_.configure(sampleRate_, channels_, fades_.length);
}

void TimeEngine::setBand(Band band, float splitHz)
{
    input_.setBand(band, splitHz);
}

void TimeEngine::setResample(Resample resample)
{
    resample_ =
        (resample == Resample::vintage || resample == Resample::warm) ? resample : Resample::clean;
    history_.setNearest(resample_ == Resample::vintage);
}

void TimeEngine::setRefreshOverride(int sixteenths)
{
    const bool known = sixteenths == 0 || sixteenths == 2 || sixteenths == 4 || sixteenths == 8 ||
                       sixteenths == 16;
    // 0 is a value of its own; whatever is not in the list is stored as -1.
    refreshOverride_ = known ? sixteenths : -1;
}

void TimeEngine::setMixTarget(float amount)
{
    if (!std::isnan(amount)) mix_.target = std::clamp(amount, 0.0f, 1.0f);
}

void TimeEngine::getInputPeaks(float* out) const
{
    meter_.copyTo(out);
}

Block TimeEngine::asPlayed(const Pattern& layer, const Block& block) const
{
    return playedBlock(layer, block, refreshOverride_);
}

void TimeEngine::process(float* const* buffer, int numChannels, int numSamples,
                         const Transport& transport, const Pattern& layer, int slot)
{
    if (numChannels < 1 || numSamples < 1 || history_.empty()) return;
    numChannels = std::min(numChannels, 2);

    // A tempo of zero, below zero or NaN plays as 120, which at 48000 Hz gives 24000 samples per
    // beat.
    const double bpm = transport.bpm > 0.0 ? std::clamp(transport.bpm, 1.0, 999.0) : 120.0;
    const double samplesPerBeat = 60.0 * sampleRate_ / bpm;

    // NaN fails this comparison and counts as stopped. The bound also keeps the llround below well
    // within 64 bits.
    const bool valid = std::abs(transport.ppq) * samplesPerBeat < 1e12;
    const bool playing = transport.playing && valid;
    if (playing)
    {
        // Two samples of slack absorb rounding in the host's position: at 24000 samples per beat,
        // a difference of up to about 0.000083 beats still continues.
        const bool continues =
            wasPlaying_ && std::abs(transport.ppq - predictedPpq_) <= 2.0 / samplesPerBeat;
        if (!continues)
        {
            if (wasPlaying_) ++restarts_; // a jump: every lane starts afresh
            // Taken before this call's input is recorded, so it marks the buffer's first sample in
            // the history.
            restartAt_ = history_.written();
        }
    }
    const double ppq = valid ? transport.ppq : 0.0;

    keys_.beginCall(layer, slot, playing, samplesPerBeat, restarts_, refreshOverride_);
    preFadeSerial_ = ~std::uint64_t(0);
    recheckKeys_ = true;

    const bool hasBlocks = layer.blockCount > 0;
    const std::int64_t hostSample = std::llround(samplesPerBeat * ppq);

    for (int offset = 0; offset < numSamples; offset += maxBlock_)
    {
        const int n = std::min(maxBlock_, numSamples - offset);
        // The input has to be taken first, because the output is written over the same buffer.
        const bool splitRunning = input_.take(buffer, numChannels, offset, n, playing && hasBlocks);
        const float* input[] = {input_.input(0), input_.input(1)};
        history_.write(input, n);

        const Segment& seg = segments_[std::size_t(current_)];
        const Level& lev = volume_.current();
        // Each fade, filter tail or gain still under way keeps the chunk on the general path, so
        // switching to the plain copy makes no step in the sound.
        const bool quiet = !hasBlocks && !splitRunning && seg.key.idle && segmentFade_ <= 0 &&
                           lev.key.idle && lev.gain == 1.0f && volume_.fading() <= 0 &&
                           !filter_.running() && sinceStart_ >= fades_.in1ms;
        if (quiet)
        {
            runFastPath(buffer, numChannels, offset, n, hostSample + offset);
            continue;
        }
        runSamples(buffer, numChannels, offset, n, history_.written() - n - delaySamples,
                   hostSample + offset, splitRunning);
    }

    wasPlaying_ = playing;
    predictedPpq_ = transport.ppq + numSamples / samplesPerBeat;
    const BeatPosition last =
        playing ? keys_.positionOf(hostSample + numSamples - 1) : BeatPosition{};
    publishPlayhead(playing, last, slot, bpm);
}

void TimeEngine::runFastPath(float* const* buffer, int numChannels, int offset, int n,
                             std::int64_t firstHostSample)
{
    const std::int64_t firstNow = history_.written() - n - delaySamples;
    // The kept-part ring still holds the tail of an ended split for 8 samples.
    const bool ringQuiet = keptDelay_.quiet();
    // Dry samples come straight from the ring: the delayed clock never runs
    // past the newest sample, and only the first 8 after a reset precede the
    // history.
    const std::int64_t ringStart = (history_.writeIndex() - n - delaySamples) & history_.mask();
    BeatPosition meterAt{};
    std::int64_t nextTickSample = 0;
    if (keys_.call().playing)
    {
        meterAt = keys_.positionOf(firstHostSample);
        nextTickSample = keys_.firstSampleOfTick(meterAt.absoluteTick() + 1);
    }
    if (ringQuiet && firstNow >= 0)
    {
        // The common case: nothing kept, all in the history.
        copyDry(buffer, numChannels, offset, n, ringStart);
        // The meter takes each tick's loudest sample.
        for (int i = 0; keys_.call().playing && i < n;)
        {
            // Ends the span at the next tick or the chunk's end, and at least one sample on so the
            // loop advances. With n = 512 and a tick 300 samples in, the spans are 0 to 300 and
            // 300 to 512.
            const int end =
                int(std::clamp<std::int64_t>(nextTickSample - firstHostSample, i + 1, n));
            float peak = 0.0f;
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const float* out = buffer[ch] + offset;
                for (int k = i; k < end; ++k)
                    peak = std::max(peak, std::abs(out[k]));
            }
            meter_.update(meterAt.tick, peak);
            if (end < n)
            {
                meterAt = keys_.positionOf(firstHostSample + end);
                nextTickSample = keys_.firstSampleOfTick(meterAt.absoluteTick() + 1);
            }
            i = end;
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            std::array<float, 2> kept{};
            if (!ringQuiet)
            {
                // Silence goes in as the tail comes out; both channels use the same slot before
                // next() moves on.
                for (int ch = 0; ch < channels_; ++ch)
                    kept[std::size_t(ch)] = keptDelay_.exchange(ch, 0.0f);
                keptDelay_.next();
            }
            const bool inHistory = firstNow + i >= 0;
            const std::int64_t position = (ringStart + i) & history_.mask();
            float peak = 0.0f;
            for (int ch = 0; ch < numChannels; ++ch)
            {
                // A mono engine feeds its one channel to both outputs.
                const int m = std::min(ch, channels_ - 1);
                const float dry = inHistory ? history_.channel(m)[position] : 0.0f;
                const float out = dry + kept[std::size_t(m)];
                buffer[ch][offset + i] = out;
                peak = std::max(peak, std::abs(out));
            }
            if (keys_.call().playing)
            {
                if (firstHostSample + i >= nextTickSample)
                {
                    meterAt = keys_.positionOf(firstHostSample + i);
                    nextTickSample = keys_.firstSampleOfTick(meterAt.absoluteTick() + 1);
                }
                meter_.update(meterAt.tick, peak);
            }
        }
    }
    if (!ringQuiet) keptDelay_.drained(n);

    // The idle segment's clock keeps pace with the copied samples, so start + elapsed still equals
    // the delayed clock when the general path resumes.
    segments_[std::size_t(current_)].elapsed += n;
    volume_.current().count += n;
    sinceStart_ = std::min(sinceStart_ + n, sinceStartCap);
    lastGain_ = 1.0f;
    mix_.skip(n);
}

// The dry signal of a chunk straight from the ring, in at most two spans.
void TimeEngine::copyDry(float* const* buffer, int numChannels, int offset, int n,
                         std::int64_t ringStart) const
{
    // Samples up to the ring's end, the rest from index 0: with capacity 1024, ringStart 1000 and
    // n = 100, that is 24 and then 76.
    const int first = int(std::min<std::int64_t>(n, history_.capacity() - ringStart));
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* ring = history_.channel(std::min(ch, channels_ - 1));
        float* out = buffer[ch] + offset;
        // Adding 0 as the general path adds the silent kept part: -0 becomes +0 alike.
        for (int i = 0; i < first; ++i)
            out[i] = ring[ringStart + i] + 0.0f;
        for (int i = first; i < n; ++i)
            out[i] = ring[i - first] + 0.0f;
    }
}

void TimeEngine::publishPlayhead(bool playing, const BeatPosition& last, int slot, double bpm)
{
    // Relaxed stores give no order between the fields, so a reader may see values from two
    // different calls.
    playheadPlaying_.store(playing, std::memory_order_relaxed);
    playheadBeats_.store(playing ? last.phase : 0.0, std::memory_order_relaxed);
    playheadCycle_.store(playing ? last.cycle : 0, std::memory_order_relaxed);
    playheadSlot_.store(slot, std::memory_order_relaxed);
    playheadBpm_.store(bpm, std::memory_order_relaxed);
    processCount_.fetch_add(1, std::memory_order_relaxed);
}

} // namespace kavel
