#pragma once

// Turns sampled values into a curve of few points: straight or bent lines
// that stay within a tolerance of the samples, with jumps where the values
// leap. Used to express shapes as curves and to tidy hand-drawn ones.

#include "ui/model/Curve.h"

#include <optional>
#include <vector>

namespace kavel
{

// Points a hand-drawn or converted curve aims for before it needs more.
inline constexpr int curveFitPoints = 32;
// Curve cycles count in 1/48 beat.
inline constexpr int curveCycleUnit = 48;

struct CurveSample
{
    int t = 0;        // curve units, 0..192
    double value = 0; // curve height, 0..384
};

// Samples with rising t. Consecutive runs meet at a jump: a run starts at the
// t where the one before it ends.
using SampleRun = std::vector<CurveSample>;

// Splits samples taken at t = 0, 1, 2, ... wherever neighbours differ by more
// than `jump`; the earlier value holds up to the jump.
std::vector<SampleRun> splitAtJumps(const std::vector<double>& values, double jump);

// The runs as one curve within `tolerance` of every sample, the tolerance
// growing by half again while more than `most` points are needed; empty once
// it would pass `maxTolerance`.
std::optional<Curve> reduceToCurve(const std::vector<SampleRun>& runs, double tolerance,
                                   double maxTolerance, int most);

} // namespace kavel
