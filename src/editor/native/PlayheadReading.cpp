/*
 * Samples the engine's playhead between two reads of its process count and returns the default,
 * hidden reading unless every check passes.
 */
#include "editor/native/PlayheadReading.h"

#include "engine/TimeEngine.h"

#include <atomic>
#include <cmath>

PlayheadReading readPlayhead(const kavel::TimeEngine& engine, int shownSlot,
                             double shownPatternBeats)
{
    const auto first = engine.processCount();
    // The two fences keep the playhead reads between the count reads; reordered, values from
    // different blocks could pass the comparison.
    std::atomic_thread_fence(std::memory_order_acquire);
    const bool playing = engine.playheadPlaying();
    const int slot = engine.playheadSlot();
    const double beats = engine.playheadBeats();
    std::atomic_thread_fence(std::memory_order_acquire);
    const auto second = engine.processCount();

    PlayheadReading reading;
    if (first != second || !playing || slot != shownSlot) return reading;
    if (!std::isfinite(beats) || beats < 0.0 || beats >= shownPatternBeats) return reading;
    reading.show = true;
    reading.beats = beats;
    return reading;
}
