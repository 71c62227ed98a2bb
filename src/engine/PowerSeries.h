#pragma once

// c^e for c moving up over a short stretch from c0, without a pow per value:
// c^e = c0^e (1 + u)^e with u = (c - c0) / c0, and (1 + u)^e summed as its
// binomial series. For exponents up to 4 every coefficient is at most 6, so
// with u at most 1/16 the terms past the 13th add up to less than 1e-16 of
// the result; the sum itself rounds like a few multiplications.

#include <array>

namespace kavel
{

class PowerSeries
{
public:
    static constexpr int terms = 14;            // u^0 .. u^13, as `onePlus` sums them
    static constexpr double reach = 1.0 / 16.0; // the largest u summed

    // The exponent e (0 < e <= 4).
    void setExponent(double e)
    {
        coefficients_[0] = 1.0;
        for (int i = 0; i + 1 < terms; ++i)
            coefficients_[std::size_t(i + 1)] =
                coefficients_[std::size_t(i)] * (e - double(i)) / double(i + 1);
    }

    // (1 + u)^e for 0 <= u <= reach. Summed in pairs, then pairs of pairs
    // (Estrin's scheme): four rounds of multiply-adds deep instead of
    // thirteen, so that consecutive samples overlap.
    double onePlus(double u) const
    {
        const auto& c = coefficients_;
        const double u2 = u * u, u4 = u2 * u2, u8 = u4 * u4;
        const double p01 = c[0] + c[1] * u, p23 = c[2] + c[3] * u, p45 = c[4] + c[5] * u;
        const double p67 = c[6] + c[7] * u, p89 = c[8] + c[9] * u, p1011 = c[10] + c[11] * u;
        const double p1213 = c[12] + c[13] * u;
        const double q0 = p01 + p23 * u2, q1 = p45 + p67 * u2, q2 = p89 + p1011 * u2;
        return (q0 + q1 * u4) + (q2 + p1213 * u4) * u8;
    }

private:
    std::array<double, terms> coefficients_{};
};

// One stretch: c^e for c0 <= c <= c0 (1 + PowerSeries::reach), from c0^e.
struct PowerRun
{
    const PowerSeries* series = nullptr; // none: no stretch, call pow
    double c0 = 1.0;
    double c0Power = 1.0; // c0^e
    double inverseC0 = 1.0;

    double of(double c) const { return c0Power * series->onePlus((c - c0) * inverseC0); }
};

} // namespace kavel
