#pragma once

// Samples a shape across a block (or one period of it) at the 193 curve
// units 0..192 and keeps the points worth keeping: both sides of every leap,
// and wherever the value has moved far enough from the last point kept.

#include "ui/uimodel/CurveFitting.h"

#include <functional>
#include <optional>
#include <string>

namespace kavel
{

// The shape's height (0..384 curve units) at a position in beats.
using ShapeHeight = std::function<double(double beats)>;

// Kept points of the shape over `spanBeats`, as runs that meet at the leaps.
std::vector<SampleRun> recordShape(const ShapeHeight& height, double spanBeats);

// The recorded shape as a curve of at most 32 points, else at most 96; empty
// when even 96 cannot follow it.
std::optional<Curve> shapeCurve(const ShapeHeight& height, double spanBeats);

// A period shorter than the block is described once and the curve cycles.
struct ShapeSpan
{
    double beats = 0; // what the curve spans
    int cycle = 0;    // 1/48 beats, 0 when the curve spans the block
};
ShapeSpan shapeSpan(double periodBeats, double blockBeats);

} // namespace kavel
