#pragma once

// Turns a block into numbers the engine plays and the editors draw: the lag
// and speed of time-lane blocks, the gain of volume-lane blocks, the filter
// setting of filter-lane blocks and whether a block plays on a given pass.
// Pure functions over constant tables: no allocation, safe on any thread.
//
// Units: beats are quarter notes of the host tempo; progress runs from 0 at a
// block's start to 1 at its end; a lag is how far the played audio lies behind
// the live input (played position = live position - lag).

#include "ui/model/Curve.h"
#include "ui/model/Modes.h"
#include "ui/model/Pattern.h"

#include <numbers>

namespace kavel
{

struct FilterSetting
{
    FilterKind kind = FilterKind::lowPass;
    double cutoff = 20000.0; // Hz; the hold rate for crushes, the drive level for drive
    double q = 0.707;        // resonance, bit depth or drive strength, by kind
};

// Numeric columns of the variant tables; an index outside a table reads the
// mode's default row.
double repeatBeats(int variant);
double halfSpeed(int variant);
bool halfKeepsPitch(int variant);
double reverseSpeed(int variant);
double tapeCurveFor(int variant);
double scratchCycleBeats(int variant);
// The filter shape's cycle in beats; 0 for a one-way sweep or an unknown index.
double filterCycleBeats(int variant);
// Beats after which the volume shape repeats; 0 when it never does.
double volumeCycleBeats(int variant);
// Text of a refresh period in sixteenth notes; empty for anything but 16, 8, 4, 2.
const char* refreshText(int sixteenths);

// Speed of a block (1 for every mode but `half`) and whether it keeps its pitch.
double blockSpeed(const Block& block);
bool blockKeepsPitch(const Block& block);

// Beats a `half` block takes to glide from its entry speed to its own.
double halfGlide(int variant, double blockBeats);
double halfGlide(const Block& block, double blockBeats);
// Speed the block enters at: that of a tape-style `half` block just before it.
double halfEntrySpeed(const Pattern& pattern, const Block& block);
// Input travelled t into a `half` block gliding from `entry` to `speed` along a
// half cosine over `glide`; t and glide in any one unit (beats or samples).
double halfTravel(double speed, double t, double glide, double entry);
// The same with `sine` = sin(t * pi / glide) given (read only while t < glide):
// the engine advances that sine sample by sample instead of calling sin.
inline double halfTravelWithSine(double speed, double t, double glide, double entry, double sine)
{
    if (glide <= 0.0) return speed * t;
    if (t >= glide) return speed * t + (entry - speed) * glide * 0.5;
    return speed * t + (entry - speed) * (glide / (2.0 * std::numbers::pi) * sine + t * 0.5);
}

// Whether the block plays on the given pass of its pattern (passes may be negative).
bool blockPlays(const Block& block, long pass);

// The lag with whole refresh periods taken off, so the slice starts afresh.
double refreshedLag(double lag, double period);

// Lag of a `custom` block as a fraction of the block's length, and its speed.
double customLag(const Curve& curve, double progress, double blockBeats, double msPerBeat);
double customSpeed(const Curve& curve, double progress, double blockBeats, double msPerBeat);

// Gain and filter setting of drawn volume and filter blocks.
float drawnGain(const Curve& curve, double progress, double beats);
FilterSetting drawnFilterSetting(const Curve& curve, double progress, double beats);

// Gain and filter setting of the variant shapes; beats count from the block's start.
float volumeGain(int variant, double progress, double beats);
FilterSetting filterSetting(int variant, double progress, double beats);

// The filter lane's log scale: 0 is 20 Hz, 1 is 20 kHz.
double filterCutoff(double level);
double filterDisplay(double hz);

// Lag in beats t beats into a time-lane block, at 120 BPM for `custom` blocks.
double blockLagBeats(const Pattern& pattern, const Block& block, double t);
// What the time line shows at a position in the pattern: the lag in beats, or
// -1 where nothing audible plays.
double displayLagBeats(const Pattern& pattern, double beats);

} // namespace kavel
