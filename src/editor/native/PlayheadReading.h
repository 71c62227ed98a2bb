#pragma once

// One consistent reading of an engine's playhead for the editors: the slot
// and the position must come from the same audio block, and the position must
// lie inside the pattern shown.

namespace kavel
{
class TimeEngine;
}

struct PlayheadReading
{
    bool show = false;
    double beats = 0.0;
};

// Reads playing state, slot and position between two reads of the engine's
// publication count; when an audio block published in between, the values
// may mix two blocks and the playhead is hidden for this reading.
PlayheadReading readPlayhead(const kavel::TimeEngine& engine, int shownSlot,
                             double shownPatternBeats);
