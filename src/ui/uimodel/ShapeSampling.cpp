#include "ui/uimodel/ShapeSampling.h"

#include <algorithm>
#include <cmath>

namespace kavel
{

namespace
{
constexpr double leap = 0.75; // curve units between a tick and just before it
constexpr double drift = 5.0; // curve units moved since the last kept point
constexpr double firstTolerance = 1.92;
constexpr double lastTolerance = 24.0;
} // namespace

std::vector<SampleRun> recordShape(const ShapeHeight& height, double spanBeats)
{
    // A hair either side of a tick tells a leap at it from a steep slope.
    const double hair = spanBeats * 1e-9;
    auto beatsAt = [&](int t) { return spanBeats * t / Curve::fullT; };

    std::vector<SampleRun> runs(1);
    double lastKept = height(hair);
    runs.back().push_back({0, lastKept});
    for (int t = 1; t <= Curve::fullT; ++t)
    {
        const double before = height(beatsAt(t) - hair);
        if (t == Curve::fullT)
        {
            // The end holds what leads up to it; the next cycle starts afresh.
            runs.back().push_back({t, before});
            break;
        }
        const double at = height(beatsAt(t) + hair);
        if (std::abs(at - before) > leap)
        {
            runs.back().push_back({t, before});
            runs.emplace_back();
            runs.back().push_back({t, at});
            lastKept = at;
        }
        else if (std::abs(at - lastKept) > drift)
        {
            runs.back().push_back({t, at});
            lastKept = at;
        }
    }
    return runs;
}

std::optional<Curve> shapeCurve(const ShapeHeight& height, double spanBeats)
{
    const auto runs = recordShape(height, spanBeats);
    if (auto few = reduceToCurve(runs, firstTolerance, lastTolerance, curveFitPoints)) return few;
    return reduceToCurve(runs, firstTolerance, lastTolerance, Curve::maxPoints);
}

ShapeSpan shapeSpan(double periodBeats, double blockBeats)
{
    if (periodBeats > 0 && periodBeats < blockBeats - 1e-9)
    {
        const long cycle = std::lround(periodBeats * curveCycleUnit);
        return {periodBeats, int(std::clamp<long>(cycle, 1, Curve::maxCycle))};
    }
    return {blockBeats, 0};
}

} // namespace kavel
