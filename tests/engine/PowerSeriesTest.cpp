// The tape's speed over a run comes from a power series instead of pow: it
// must agree with pow to some 1e-15 over the whole stretch it is used for, for
// every exponent a tape can have. (The golden output covers the tapes it
// drives.)

#include "engine/PowerSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kavel
{
namespace
{

TEST(PowerSeries, AgreesWithPowOverItsReach)
{
    // A tape's exponents: 4^p for its curve p in -1..1, and their inverses.
    const double exponents[] = {0.25, std::pow(4.0, -0.6), 0.5, 1.0, std::pow(4.0, 0.6), 3.0, 4.0};
    const double starts[] = {1e-6, 0.003, 0.17, 0.5, 0.93, 1.0};
    for (const double e : exponents)
    {
        PowerSeries series;
        series.setExponent(e);
        for (const double c0 : starts)
        {
            const PowerRun run{&series, c0, std::pow(c0, e), 1.0 / c0};
            double worst = 0.0;
            for (int i = 0; i <= 256; ++i)
            {
                const double c = c0 * (1.0 + PowerSeries::reach * i / 256.0);
                worst = std::max(worst, std::abs(run.of(c) / std::pow(c, e) - 1.0));
            }
            EXPECT_LT(worst, 2e-15) << "c^" << e << " from " << c0;
        }
    }
}

} // namespace
} // namespace kavel
