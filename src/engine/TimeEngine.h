#pragma once

// The time engine: plays one pattern layer over live audio. It records its
// input into a history ring, follows the host's tempo and position, works out
// sample by sample which block each lane plays, begins and crossfades the
// playback of those blocks and mixes the result with the dry signal.
//
// Everything renders 8 samples late (the engine's delayed clock), so that the
// 16-tap interpolating read always has 8 samples after its read point. The dry
// output is the input delayed by the same 8 samples.
//
// The engine is the driver: each stage is a unit that owns its state, held
// here as a plain member: the chunk's input and kept part (BandInput,
// KeptDelay), the history ring and its reads (HistoryRing), the lane keys and
// tick cache (LaneKeys), the grain reader (GrainReader), the volume lane
// (VolumeLane), the filter stage (FilterStage), the fade times and mix ramp
// (FadeTimes, LinearRamp) and the input meter (InputMeter). The time lane's
// segments (Segment) are begun, rendered and crossfaded here.
//
// Threading: one thread at a time uses an engine (the audio thread, or the
// message thread for set-up while the audio thread is held off). The playhead
// fields are relaxed atomics that editors may read from any thread.

#include "engine/BandInput.h"
#include "engine/FilterStage.h"
#include "engine/GrainReader.h"
#include "engine/HistoryRing.h"
#include "engine/InputMeter.h"
#include "engine/LaneKeys.h"
#include "engine/Segment.h"
#include "engine/Smoothing.h"
#include "engine/VolumeLane.h"
#include "ui/model/BlockTiming.h"
#include "ui/model/Curve.h"
#include "ui/model/Pattern.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace kavel
{

struct Transport
{
    bool playing = false;
    double ppq = 0.0; // quarter notes at the buffer's first sample
    double bpm = 0.0; // 0 or below: not given
};

class TimeEngine
{
public:
    // The part of the spectrum the effect applies to; the rest stays dry.
    using Band = EffectBand;

    // How fractional history positions are read.
    enum class Resample : int
    {
        clean = 0,   // 16-tap interpolation
        vintage = 1, // nearest earlier sample
        warm = 2,    // clean plus a speed-dependent low-pass
    };

    static constexpr int delaySamples = HistoryRing::headroom;
    static_assert(LaneKeys::delaySamples == delaySamples && KeptDelay::length == delaySamples);
    static constexpr int taps = HistoryRing::taps;

    TimeEngine();

    void prepare(double sampleRate, int maxBlock, int channels);
    void reset();

    void setSmoothMs(float ms);
    void setBand(Band band, float splitHz);
    void setResample(Resample resample);
    void setRefreshOverride(int sixteenths);
    // Dry/wet amount 0..1; NaN keeps the stored value.
    void setMixTarget(float amount);

    void getInputPeaks(float* out) const;
    Block asPlayed(const Pattern& layer, const Block& block) const;

    void process(float* const* buffer, int numChannels, int numSamples, const Transport& transport,
                 const Pattern& layer, int slot);

    // Playhead, readable from other threads.
    bool playheadPlaying() const { return playheadPlaying_.load(std::memory_order_relaxed); }
    double playheadBeats() const { return playheadBeats_.load(std::memory_order_relaxed); }
    std::int64_t playheadCycle() const { return playheadCycle_.load(std::memory_order_relaxed); }
    std::int32_t playheadSlot() const { return playheadSlot_.load(std::memory_order_relaxed); }
    double playheadBpm() const { return playheadBpm_.load(std::memory_order_relaxed); }
    std::int32_t processCount() const { return processCount_.load(std::memory_order_relaxed); }

    // Read-only views for tests and editors.
    double sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int fadeLength() const { return fades_.length; }
    float smoothMs() const { return smoothMs_; }
    Band band() const { return input_.band(); }
    float splitHz() const { return input_.splitHz(); }
    Resample resample() const { return resample_; }
    int refreshOverride() const { return refreshOverride_; }
    std::int32_t restarts() const { return restarts_; }
    std::int64_t maxLag() const { return history_.maxLag(); }
    // The recorded input and its reads.
    const HistoryRing& history() const { return history_; }

private:
    using Key = LaneKey;
    using BeatPosition = LaneKeys::BeatPosition;

    static constexpr std::int64_t sinceStartCap = std::int64_t(1) << 30;
    // A change of the read position by more than this many samples is a
    // jump, which gets a crossfade; smaller changes play through.
    static constexpr double jumpSamples = 16.0;
    // Curve reads stay this far inside the history, room for the taps.
    static constexpr std::int64_t curveLagMargin = taps;

    HistoryRing history_;

    // Set-up
    int channels_ = 2;
    double sampleRate_ = 44100.0;
    int maxBlock_ = 1;

    // Segments: [current_] plays, the other fades out.
    std::array<Segment, 2> segments_{};
    int current_ = 0;

    int segmentFade_ = 0;
    std::int64_t sinceStart_ = sinceStartCap;
    bool preFading_ = false;
    float lastGain_ = 1.0f;

    // The Smooth setting and the fades and glides that follow from it.
    float smoothMs_ = 4.0f;
    FadeTimes fades_;

    // The volume lane's levels.
    VolumeLane volume_;
    bool jointFade_ = false; // the volume lane's fade runs with the time lane's

    // The input of each chunk, and its kept part on the way round the effect.
    BandInput input_;
    KeptDelay keptDelay_;

    // Settings
    Resample resample_ = Resample::clean;
    int refreshOverride_ = -1;

    // The filter lane's stage on the wet signal.
    FilterStage filter_;

    // Reads pitch-keeping blocks as grains.
    GrainReader grains_;

    InputMeter meter_;
    LinearRamp mix_; // the dry/wet amount

    // Transport memory
    bool wasPlaying_ = false;
    double predictedPpq_ = 0.0;
    std::int32_t restarts_ = 0;
    std::int64_t restartAt_ = 0;

    // The lane keys and their per-call caches.
    LaneKeys keys_;
    bool recheckKeys_ = true; // the first sample of a call compares every lane's key
    // The pre-fade decision for one coming change of one segment.
    std::uint64_t segmentSerial_ = 0;
    std::uint64_t preFadeSerial_ = ~std::uint64_t(0);
    std::int64_t preFadeChange_ = 0;
    bool preFadeJump_ = false;

    // Playhead
    std::atomic<bool> playheadPlaying_{false};
    std::atomic<double> playheadBeats_{0.0};
    std::atomic<std::int64_t> playheadCycle_{0};
    std::atomic<std::int32_t> playheadSlot_{-1};
    std::atomic<double> playheadBpm_{120.0};
    std::atomic<std::int32_t> processCount_{0};

    // Per chunk
    void runFastPath(float* const* buffer, int numChannels, int offset, int n,
                     std::int64_t firstHostSample);
    void copyDry(float* const* buffer, int numChannels, int offset, int n,
                 std::int64_t ringStart) const;
    void runSamples(float* const* buffer, int numChannels, int offset, int n, std::int64_t firstNow,
                    std::int64_t firstHostPos, bool splitRunning);
    void runSample(float* const* buffer, int numChannels, int engineChannels, int i,
                   std::int64_t now, std::int64_t hostPos, bool splitRunning);
    int steadyRun(std::int64_t hostPos, int limit) const;
    void runSteady(float* const* buffer, int offset, int n, std::int64_t firstNow,
                   bool splitRunning);

    // Driver pieces
    std::int64_t elapsedInTimeBlock(const BeatPosition& at, std::int64_t now, std::int64_t hostPos);
    float segmentGain(std::int64_t now, std::int64_t toChange);

    // Segment playback: how a time-lane block begins, where it reads on
    // every sample and how far behind the present it is.
    void begin(Segment& segment, const Key& key, std::int64_t now, double progress,
               std::int64_t elapsedInBlock, double samplesPerBeat, const Pattern& layer,
               const Segment& previous) const;
    void render(Segment& segment, float* frame);
    // How a segment plays, decided once per sample or once per steady run.
    enum class Playback
    {
        plain,
        repeat,
        grains,
        half,
        reverse,
        tape,
        scratch,
        custom,
    };
    static Playback playbackOf(const Segment& segment);
    template <Playback P> static Angle angleNow(const Segment& segment);
    template <Playback P> void renderAs(Segment& segment, float* frame, const RunState& run);
    static PowerRun tapePowerRun(const Segment& segment, int n);
    // The next `n` stereo samples of `segment`.
    void renderSteady(Segment& segment, float* left, float* right, int n);
    template <Playback P> void renderRun(Segment& segment, float* left, float* right, int n);
    double lagAt(const Segment& segment, std::int64_t t) const;
    static double speedNow(const Segment& segment);
    void renderGrains(Segment& segment, float* frame);
    void startGrain(Segment& segment);
    void warm(Segment& segment, float* frame);

    void publishPlayhead(bool playing, const BeatPosition& last, int slot, double bpm);
};

} // namespace kavel
