// Which block each lane plays at a host sample: the beat position, the
// chance-filtered tick tables, the lane keys and the time lane's next change.

#include "engine/LaneKeys.h"
#include "ui/model/BlockTiming.h"

#include <algorithm>
#include <cmath>

namespace kavel
{

bool LaneKey::operator==(const LaneKey& other) const
{
    // Two idle keys are equal whatever their other fields hold, so a silent lane doesn't change
    // key from cycle to cycle.
    if (idle || other.idle) return idle == other.idle;
    return cycle == other.cycle && slot == other.slot && restarts == other.restarts &&
           refreshIndex == other.refreshIndex && block == other.block;
}

Block playedBlock(const Pattern& layer, const Block& block, int refreshOverride)
{
    Block played = block;
    if (refreshOverride != -1 && layer.canRefresh(block))
        played.refresh = std::uint8_t(refreshOverride);
    return played;
}

void LaneKeys::clear()
{
    // No layer has -1 blocks, so the next beginCall sees a mismatch, refills the tick tables and
    // drops the filtered cycles, which are still marked valid here.
    signature_.blockCount = -1;
    tickState_.valid = false;
}

// Compares the layer and timing with those of the last call and records them.
// Keys copy blocks, refresh periods of custom blocks depend on their curve's
// tag, and tick boundaries on the tempo and the pattern's length.
bool LaneKeys::sameLayerAsLastCall()
{
    const Pattern& layer = *call_.layer;
    const int slot = call_.slot;
    const double samplesPerBeat = call_.samplesPerBeat;
    LayerSignature& last = signature_;
    bool same = last.blockCount == layer.blockCount && last.beats == layer.beats() &&
                last.slot == slot && last.samplesPerBeat == samplesPerBeat &&
                last.refreshOverride == call_.refreshOverride && last.restarts == call_.restarts;
    // The loop runs on after a mismatch: from there every block is copied, so the record is
    // complete for the next call's comparison.
    for (int b = 0; b < layer.blockCount; ++b)
    {
        const Block& block = layer.blocks[std::size_t(b)];
        const std::uint8_t tag = block.mode == Mode::custom ? layer.curveOf(block).modeTag : 0;
        if (same && block == last.blocks[std::size_t(b)] && tag == last.curveTags[std::size_t(b)])
            continue;
        same = false;
        last.blocks[std::size_t(b)] = block;
        last.curveTags[std::size_t(b)] = tag;
    }
    last.blockCount = layer.blockCount;
    last.beats = layer.beats();
    last.slot = slot;
    last.samplesPerBeat = samplesPerBeat;
    last.refreshOverride = call_.refreshOverride;
    last.restarts = call_.restarts;
    return same;
}

// With 24000 samples per beat and 4 beats, sample 24008 is beat 1, cycle 0, tick 48. Sample 0 lies
// 8 samples before the pattern's start: the cast gives cycle 0, the correction makes it -1, and
// the tick is 191.
LaneKeys::BeatPosition LaneKeys::positionOf(std::int64_t hostSample) const
{
    // The pattern is heard on the delayed clock, 8 samples after the host's.
    const double beats = double(hostSample - delaySamples) * call_.beatsPerSample;
    const double cycles = beats * call_.cyclesPerBeat;
    BeatPosition at;
    at.cycle = std::int64_t(cycles);
    if (double(at.cycle) > cycles) --at.cycle; // floor without a library call
    at.phase = beats - double(at.cycle) * call_.patternBeats;
    // Rounding can bring the phase up to the pattern's full length, which would give tick 192; the
    // clamp keeps table lookups in range.
    at.tick = std::clamp(int(at.phase * call_.ticksPerBeat), 0, patternTicks - 1);
    return at;
}

// Returns a reference into a two-entry cache, enough for the current cycle and the one after it. A
// later call for another cycle may overwrite the entry, so don't hold the reference across such a
// call.
const LaneKeys::FilteredCycle& LaneKeys::filteredFor(std::int64_t cycle)
{
    for (const FilteredCycle& f : filtered_)
        if (f.valid && f.cycle == cycle) return f;

    // Replace an empty entry, else the older cycle.
    FilteredCycle* target = &filtered_[0];
    if (filtered_[0].valid && (!filtered_[1].valid || filtered_[1].cycle < filtered_[0].cycle))
        target = &filtered_[1];

    target->valid = true;
    target->cycle = cycle;
    const Pattern& layer = *call_.layer;
    std::array<bool, Pattern::maxBlocks> plays{};
    for (int b = 0; b < layer.blockCount; ++b)
        plays[std::size_t(b)] = blockPlays(layer.blocks[std::size_t(b)], long(cycle));
    for (int lane = 0; lane < numLanes; ++lane)
    {
        TickTable& table = target->lanes[std::size_t(lane)];
        // Start from the unfiltered table, since the entry still holds another cycle's gaps; ticks
        // of skipped blocks then become -1, which reads as idle.
        table = tables_[std::size_t(lane)];
        for (std::int8_t& entry : table)
            if (entry >= 0 && !plays[std::size_t(entry)]) entry = -1;
    }
    return *target;
}

// The refresh index counts whole refresh periods since the block's start: start 48, period 12 and
// tick 75 give 27 / 12 = 2. Outside repeat mode it stays 0, so the key holds for the whole block.
LaneKey LaneKeys::keyFor(int blockIndex, std::int64_t cycle, int tick) const
{
    LaneKey key;
    if (blockIndex < 0) return key;
    const Pattern& layer = *call_.layer;
    key.idle = false;
    key.cycle = cycle;
    key.slot = call_.slot;
    key.restarts = call_.restarts;
    key.block = playedBlock(layer, layer.blocks[std::size_t(blockIndex)], call_.refreshOverride);
    const int refresh = layer.refreshTicks(key.block);
    if (refresh > 0 && key.block.mode == Mode::repeat)
        key.refreshIndex = std::max(0, tick - int(key.block.start)) / refresh;
    return key;
}

// Inverts positionOf: tick 48 at 48 ticks and 24000 samples per beat gives 24000 + 8 = 24008. The
// final steps test positionOf itself, so tick limits agree with it to the sample.
std::int64_t LaneKeys::firstSampleOfTick(std::int64_t absoluteTick) const
{
    const double estimate =
        std::ceil(double(absoluteTick) / call_.ticksPerBeat * call_.samplesPerBeat);
    std::int64_t s = std::int64_t(estimate) + delaySamples;
    // Step to the exact sample: rounding may put the estimate one off.
    while (positionOf(s - 1).absoluteTick() >= absoluteTick)
        --s;
    while (positionOf(s).absoluteTick() < absoluteTick)
        ++s;
    return s;
}

// Inside the known tick only the phase is computed, from the stored cycle. This relies on
// beginCall having invalidated the state if the layer or timing changed. Samples may also jump
// backwards; anything outside the range is looked up afresh.
LaneKeys::BeatPosition LaneKeys::positionInTick(std::int64_t hostSample, bool& entered)
{
    TickState& state = tickState_;
    entered = false;
    if (!state.valid || hostSample < state.firstSample || hostSample >= state.nextSample)
    {
        const BeatPosition at = positionOf(hostSample);
        if (!state.valid || at.cycle != state.cycle || at.tick != state.tick)
        {
            updateTickState(at);
            entered = true;
        }
        return at;
    }
    BeatPosition at;
    at.cycle = state.cycle;
    at.tick = state.tick;
    at.phase = double(hostSample - delaySamples) * call_.beatsPerSample -
               double(at.cycle) * call_.patternBeats;
    return at;
}

void LaneKeys::updateTickState(const BeatPosition& at)
{
    TickState& state = tickState_;
    ++tickSerial_;
    state.valid = true;
    state.cycle = at.cycle;
    state.tick = at.tick;

    const FilteredCycle& here = filteredFor(at.cycle);
    for (int lane = 0; lane < numLanes; ++lane)
    {
        const int index = here.lanes[std::size_t(lane)][std::size_t(at.tick)];
        state.blockIndex[std::size_t(lane)] = index;
        state.keys[std::size_t(lane)] = keyFor(index, at.cycle, at.tick);
        // An idle lane has index -1; block 0 stands in to keep the array access valid, and the
        // inverse length of 0 marks the lane as idle.
        const Block& block = call_.layer->blocks[std::size_t(std::max(0, index))];
        state.startBeats[std::size_t(lane)] = block.start / call_.ticksPerBeat;
        state.lengthInverse[std::size_t(lane)] =
            index >= 0 ? call_.ticksPerBeat / block.length : 0.0;
    }
    const std::int64_t absoluteTick = at.absoluteTick();
    state.firstSample = firstSampleOfTick(absoluteTick);
    state.nextSample = firstSampleOfTick(absoluteTick + 1);

    // The time lane's next change: the first later tick with another entry,
    // else tick 0 of the next cycle (counted as tick 192).
    const TickTable& time = here.lanes[std::size_t(Lane::time)];
    const int currentEntry = time[std::size_t(at.tick)];
    int changeTick = patternTicks;
    int nextEntry = -1;
    for (int t = at.tick + 1; t < patternTicks; ++t)
        if (time[std::size_t(t)] != currentEntry)
        {
            changeTick = t;
            nextEntry = time[std::size_t(t)];
            break;
        }
    // After a jump back in time this call can overwrite the entry that `time` refers to: with
    // cycles 5 and 6 cached, cycle 2 replaces 5, then 3 replaces 2. Take what is needed from
    // `time` before this point.
    if (changeTick == patternTicks)
        nextEntry = filteredFor(at.cycle + 1).lanes[std::size_t(Lane::time)][0];

    // When this is false, the change sample and next key keep older values, so check the flag
    // before using them. A block that lasts to the pattern's end still has a change there, because
    // keys carry the cycle.
    state.hasChange = currentEntry >= 0 || nextEntry >= 0;
    if (!state.hasChange) return;

    const std::int64_t nextCycle = changeTick == patternTicks ? at.cycle + 1 : at.cycle;
    state.nextKey = keyFor(nextEntry, nextCycle, changeTick % patternTicks);
    state.nextKey.refreshIndex = 0;

    // A refreshing repeat takes a fresh slice at each boundary before its end.
    const LaneKey& currentKey = state.keys[std::size_t(Lane::time)];
    if (currentEntry >= 0 && currentKey.block.mode == Mode::repeat)
    {
        const int refresh = call_.layer->refreshTicks(currentKey.block);
        // For a repeat at tick 0 with period 12, tick 15 has index 1, so the boundary is 0 + 2 *
        // 12 = 24. If the block ends later than that, tick 24 becomes the change, with index 2.
        const int boundary = currentKey.block.start + (currentKey.refreshIndex + 1) * refresh;
        if (refresh > 0 && boundary < changeTick)
        {
            changeTick = boundary;
            state.nextKey = currentKey;
            state.nextKey.refreshIndex = currentKey.refreshIndex + 1;
        }
    }
    // A change tick of 192 needs no special case: added to this cycle's first tick, it is tick 0
    // of the next.
    state.changeSample = firstSampleOfTick(at.cycle * patternTicks + changeTick);
}

// Walks back through equal entries, stopping at tick 0, so the count never reaches into the
// previous cycle. The key comes from the stored tick state, so `at` must be the position that
// positionInTick last found.
std::int64_t LaneKeys::sinceTimeBlockStart(const BeatPosition& at, std::int64_t hostSample)
{
    const TickTable& time = filteredFor(at.cycle).lanes[std::size_t(Lane::time)];
    const int entry = time[std::size_t(at.tick)];
    int startTick = at.tick;
    while (startTick > 0 && time[std::size_t(startTick - 1)] == entry)
        --startTick;

    const LaneKey& key = tickState_.keys[std::size_t(Lane::time)];
    // Later slices count from their own boundary: start 48, period 12 and index 2 give tick 72. An
    // idle lane has index 0 and counts from the start of its gap.
    if (key.block.mode == Mode::repeat && key.refreshIndex > 0)
        startTick = std::max(startTick, key.block.start + key.refreshIndex *
                                                              call_.layer->refreshTicks(key.block));

    return hostSample - firstSampleOfTick(at.cycle * patternTicks + startTick);
}

} // namespace kavel
