#pragma once

// One time-lane block being played from the history: what its mode needs to
// turn elapsed samples into read positions, and the states of its grains and
// of the Warm low-pass. The engine begins, renders and fades segments
// (Segment.cpp); here is only their state.

#include "engine/GrainReader.h"
#include "engine/LaneKeys.h"
#include "engine/PowerSeries.h"
#include "ui/model/Curve.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kavel
{

// The sine and cosine of an angle that a playback moves by a fixed step per
// sample (a scratch's swing, a speed glide's half cosine). Over a run the
// angle is advanced by the sum formulas instead of calls to sin and cos; the
// rounding that adds up over a run is some 1e-14.
struct Angle
{
    double sine = 0.0;
    double cosine = 1.0;

    static Angle of(double radians) { return {std::sin(radians), std::cos(radians)}; }
    Angle plus(const Angle& step) const
    {
        return {sine * step.cosine + cosine * step.sine, cosine * step.cosine - sine * step.sine};
    }
};

// What carries from one sample of a run to the next: the angle of a swing or
// a glide, and a tape's power anchored at the run's start.
struct RunState
{
    Angle angle{};
    PowerRun tapePower{};
};

struct Segment
{
    LaneKey key{};
    std::uint8_t mode = 0;
    std::uint32_t variant = 0;
    std::int64_t start = 0;
    std::int64_t elapsed = 0;
    double base = 0.0;
    double blockSamples = 1.0;
    double blockBeats = 1.0;
    double speed = 1.0;
    double travelOffset = 0.0;
    double glideSamples = 0.0;
    double prevSpeed = 1.0;
    double tapePower = 0.0;
    double tapeExponent = 1.0; // 4^tapePower, kept to spare a pow per sample
    double baseTravel = 0.0;   // the tape curve's travel at `base`
    PowerSeries tapeSeries{};  // the tape's speed, (progress)^(k or 1/k), over a run
    double scratchOmega = 0.0;
    Angle angleStep{}; // how far the swing or the glide's angle moves per sample
    Curve curve{};
    double msPerBeat = 500.0;
    double refreshFraction = 0.0;
    double lag = 0.0;
    double oldLag = 0.0;
    std::int32_t jumpFade = 0;
    float curveGain = 1.0f;
    std::int64_t loopLength = 1;
    std::int64_t loopPosition = 0;
    bool looped = false;
    bool gatedLoop = false;
    bool keepPitch = false;

    // Pitch-keeping blocks read grains instead.
    Grains grains{};

    // Warm: two one-poles per channel whose cutoff follows the read speed.
    bool warmPrimed = false;
    double lastLag = 0.0;
    float warmCoef = 1.0f;
    float warmMix = 0.0f;
    std::array<std::array<float, 2>, 2> warmStates{}; // [channel][pole]
};

} // namespace kavel
