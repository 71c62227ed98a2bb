/*
 * Splits one channel sample by sample: `process` feeds a shared first stage, then one second stage
 * per part, all using the coefficients `setCutoff` last stored. The stages' states carry over
 * between calls, so samples must arrive in order.
 */
#include "engine/BandSplit.h"

#include <numbers>

namespace kavel
{

namespace
{
constexpr float damping = std::numbers::sqrt2_v<float>;
}

void BandSplit::setCutoff(double g)
{
    // For g = 1, a1 is 1 / (2 + sqrt 2), about 0.293, and a2 and a3 equal it.
    const double a1 = 1.0 / (1.0 + g * (g + double(damping)));
    a1_ = float(a1);
    a2_ = float(g * a1);
    a3_ = float(g * g * a1);
}

void BandSplit::clear()
{
    first_ = {};
    lowSecond_ = {};
    highSecond_ = {};
}

void BandSplit::Stage::run(float x, float a1, float a2, float a3, float k, float& low, float& high)
{
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    low = v2;
    high = x - k * v1 - v2;
}

BandSplit::Parts BandSplit::process(float x)
{
    float low1 = 0.0f, high1 = 0.0f, unused = 0.0f;
    first_.run(x, a1_, a2_, a3_, damping, low1, high1);
    Parts parts;
    lowSecond_.run(low1, a1_, a2_, a3_, damping, parts.low, unused);
    highSecond_.run(high1, a1_, a2_, a3_, damping, unused, parts.high);
    return parts;
}

} // namespace kavel
