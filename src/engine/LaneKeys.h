#pragma once

// Which block each lane plays at a host sample. Per call, the layer and the
// timing are compared with the last call's; while they stay the same, the
// lanes' tick tables, their chance-filtered copies for the cycles in play and
// the state of the tick last found are kept. Within one tick the lane keys
// hold, so the driver asks again only when a sample leaves it.
//
// The pattern is heard on the engine's delayed clock: host sample s falls at
// beat (s - delaySamples) / samplesPerBeat.

#include "ui/model/Pattern.h"

#include <array>
#include <cstdint>

namespace kavel
{

// What one lane plays at one sample; equal keys continue the same playback.
struct LaneKey
{
    bool idle = true;
    std::int64_t cycle = 0;
    std::int32_t slot = -1;
    std::int32_t restarts = 0;
    Block block{};
    std::int32_t refreshIndex = 0;

    bool operator==(const LaneKey& other) const;
};

// The block as the engine plays it: the refresh override, when one is set
// (not -1), replaces the refresh of the blocks that can refresh.
Block playedBlock(const Pattern& layer, const Block& block, int refreshOverride);

class LaneKeys
{
public:
    static constexpr int delaySamples = 8;

    using TickTable = std::array<std::int8_t, patternTicks>;

    // The layer and the timing of the current call.
    struct Call
    {
        const Pattern* layer = nullptr;
        int slot = -1;
        bool playing = false;
        double samplesPerBeat = 24000.0;
        double beatsPerSample = 1.0 / 24000.0;
        double patternBeats = 4.0;
        double ticksPerBeat = 48.0;
        double cyclesPerBeat = 0.25;
        std::int32_t restarts = 0; // keys of another count never continue a playback
        int refreshOverride = -1;
    };

    // Where one host sample falls in the pattern.
    struct BeatPosition
    {
        std::int64_t cycle = 0;
        double phase = 0.0;
        int tick = 0;
        std::int64_t absoluteTick() const { return cycle * patternTicks + tick; }
    };

    // Everything about the lanes that stays fixed within one tick.
    struct TickState
    {
        bool valid = false;
        std::int64_t cycle = 0;
        int tick = 0;
        std::array<LaneKey, numLanes> keys{};
        std::array<int, numLanes> blockIndex{};
        std::int64_t firstSample = 0; // host samples of this tick: [firstSample, nextSample)
        std::int64_t nextSample = 0;
        std::array<double, numLanes> startBeats{};
        std::array<double, numLanes> lengthInverse{}; // 0 for an idle lane
        bool hasChange = false;
        std::int64_t changeSample = 0; // host sample of the time lane's next change
        LaneKey nextKey{};
    };

    // Starts a call; keeps the caches only if the layer and timing are those
    // they were built from.
    void beginCall(const Pattern& layer, int slot, bool playing, double samplesPerBeat,
                   std::int32_t restarts, int refreshOverride);
    // Forgets the caches.
    void clear();

    const Call& call() const { return call_; }
    const TickState& tick() const { return tickState_; }
    // Counts updates of the tick state: a new value means a new tick.
    std::uint32_t serial() const { return tickSerial_; }

    BeatPosition positionOf(std::int64_t hostSample) const;
    // The first host sample of a tick counted from cycle 0.
    std::int64_t firstSampleOfTick(std::int64_t absoluteTick) const;
    // The position of a host sample, re-deriving the tick only when the
    // sample leaves the tick last found; `entered` tells that the tick state
    // changed.
    BeatPosition positionInTick(std::int64_t hostSample, bool& entered);
    // Host samples from the start of the time lane's current block (or of its
    // current refresh slice) to `hostSample`.
    std::int64_t sinceTimeBlockStart(const BeatPosition& at, std::int64_t hostSample);

private:
    // The lane tables of one cycle with the blocks that skip it removed.
    struct FilteredCycle
    {
        bool valid = false;
        std::int64_t cycle = 0;
        std::array<TickTable, numLanes> lanes{};
    };

    // What the caches were built from; a call with the same keeps them.
    struct LayerSignature
    {
        int blockCount = -1;
        std::array<Block, Pattern::maxBlocks> blocks{};
        std::array<std::uint8_t, Pattern::maxBlocks> curveTags{}; // of custom blocks
        double beats = 0.0;
        int slot = 0;
        double samplesPerBeat = 0.0;
        int refreshOverride = 0;
        std::int32_t restarts = 0;
    };

    bool sameLayerAsLastCall();
    const FilteredCycle& filteredFor(std::int64_t cycle);
    void updateTickState(const BeatPosition& at);
    LaneKey keyFor(int blockIndex, std::int64_t cycle, int tick) const;

    Call call_{};
    std::array<TickTable, numLanes> tables_{};
    std::array<FilteredCycle, 2> filtered_{};
    TickState tickState_{};
    std::uint32_t tickSerial_ = 0;
    LayerSignature signature_{};
};

// Defined here so that the engine's per-call set-up inlines it.
inline void LaneKeys::beginCall(const Pattern& layer, int slot, bool playing, double samplesPerBeat,
                                std::int32_t restarts, int refreshOverride)
{
    call_.layer = &layer;
    call_.slot = slot;
    call_.playing = playing;
    call_.samplesPerBeat = samplesPerBeat;
    call_.beatsPerSample = 1.0 / samplesPerBeat;
    call_.patternBeats = layer.beats();
    call_.ticksPerBeat = patternTicks / call_.patternBeats;
    call_.cyclesPerBeat = 1.0 / call_.patternBeats;
    call_.restarts = restarts;
    call_.refreshOverride = refreshOverride;
    // Tables, filtered tables and tick state survive only while the layer
    // and timing stay what they were built from.
    if (!sameLayerAsLastCall())
    {
        for (int lane = 0; lane < numLanes; ++lane)
            layer.fillTickTable(tables_[std::size_t(lane)], Lane(lane));
        for (FilteredCycle& f : filtered_)
            f.valid = false;
        tickState_.valid = false;
    }
}

} // namespace kavel
