/*
 * Computes the weight table that fractional history reads take their taps from. Each row is a sinc
 * shifted by the row's fraction, tapered by a Kaiser window and scaled by its own sum, so a
 * constant input keeps its level at every fraction. The first call of the accessor builds the
 * table and later calls return the same one.
 */
#include "engine/Kernel.h"

#include <cmath>
#include <numbers>

namespace kavel
{

namespace
{

constexpr double kaiserBeta = 6.0;
constexpr double halfWidth = 8.0;

// Modified Bessel function of the first kind, order 0, by its power series.
double besselI0(double x)
{
    double sum = 1.0, term = 1.0;
    const double quarterSquare = x * x * 0.25;
    // With x at most 6, terms shrink from k = 4 on, so the relative test ends the loop long before
    // 64.
    for (int k = 1; k < 64 && term > sum * 1e-17; ++k)
    {
        term *= quarterSquare / (double(k) * double(k));
        sum += term;
    }
    return sum;
}

double sinc(double u)
{
    // Whole-number offsets are exact zeros, so the rows at fractions 0 and 1
    // come out as clean impulses.
    if (u == 0.0) return 1.0;
    if (u == std::round(u)) return 0.0;
    return std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
}

double kaiser(double u)
{
    const double r = u / halfWidth;
    if (std::abs(r) > 1.0) return 0.0;
    return besselI0(kaiserBeta * std::sqrt(1.0 - r * r)) / besselI0(kaiserBeta);
}

InterpolationKernel buildKernel()
{
    InterpolationKernel kernel;
    for (int r = 0; r <= InterpolationKernel::phases; ++r)
    {
        const double x = double(r) / InterpolationKernel::phases;
        std::array<double, InterpolationKernel::taps> row{};
        double sum = 0.0;
        for (int i = 0; i < InterpolationKernel::taps; ++i)
        {
            // Row 0 peaks at tap 7 and row 512 at tap 8; that extra last row lets a read in the
            // last phase blend with row k + 1.
            const double u = i - 7 - x;
            row[std::size_t(i)] = sinc(u) * kaiser(u);
            sum += row[std::size_t(i)];
        }
        for (int i = 0; i < InterpolationKernel::taps; ++i)
            kernel.rows[std::size_t(r)][std::size_t(i)] = float(row[std::size_t(i)] / sum);
    }
    return kernel;
}

} // namespace

const InterpolationKernel& interpolationKernel()
{
    static const InterpolationKernel kernel = buildKernel();
    return kernel;
}

} // namespace kavel
