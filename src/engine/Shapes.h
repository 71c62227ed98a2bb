#pragma once

// Small gain shapes shared by the engine's fades.

#include <cmath>
#include <numbers>

namespace kavel::shapes
{

// 0 below 0, 1 above 1, the cubic smoothstep between.
inline double smoothStep(double y)
{
    if (y < 0.0) return 0.0;
    if (y > 1.0) return 1.0;
    return y * y * (3.0 - 2.0 * y);
}

// A raised-cosine rise over t in 0..1; 1 from t = 1 on (also for infinity).
inline double raisedCosine(double t)
{
    return t < 1.0 ? 0.5 - 0.5 * std::cos(std::numbers::pi * t) : 1.0;
}

} // namespace kavel::shapes
