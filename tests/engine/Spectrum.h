#pragma once

// Spectral measurements for engine tests: power spectra of Hann-windowed
// stretches, band energies and the dominant frequency.

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace kavel::test
{

// Power per bin (0 .. length / 2) of `length` samples from `from`; `length`
// must be a power of two.
inline std::vector<double> powerSpectrum(const std::vector<float>& signal, int from, int length)
{
    std::vector<std::complex<double>> x(static_cast<std::size_t>(length));
    for (int n = 0; n < length; ++n)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / length);
        x[std::size_t(n)] = w * double(signal[std::size_t(from + n)]);
    }
    // Iterative radix-2 transform.
    for (int i = 1, j = 0; i < length; ++i)
    {
        int bit = length >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[std::size_t(i)], x[std::size_t(j)]);
    }
    for (int size = 2; size <= length; size <<= 1)
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / size);
        for (int start = 0; start < length; start += size)
        {
            std::complex<double> w = 1.0;
            for (int k = 0; k < size / 2; ++k)
            {
                auto& a = x[std::size_t(start + k)];
                auto& b = x[std::size_t(start + k + size / 2)];
                const std::complex<double> t = w * b;
                b = a - t;
                a += t;
                w *= step;
            }
        }
    }
    std::vector<double> power(std::size_t(length / 2 + 1));
    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm(x[k]);
    return power;
}

// Energy between two frequencies of a spectrum of `length` samples.
inline double bandEnergy(const std::vector<double>& power, int length, double sampleRate,
                         double fromHz, double toHz)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < power.size(); ++k)
    {
        const double hz = double(k) * sampleRate / length;
        if (hz >= fromHz && hz < toHz) sum += power[k];
    }
    return sum;
}

inline double decibels(double powerRatio)
{
    return 10.0 * std::log10(powerRatio);
}

// The strongest frequency, refined between bins by a parabola through the
// log powers around the peak.
inline double dominantFrequency(const std::vector<float>& signal, int from, int length,
                                double sampleRate)
{
    const std::vector<double> power = powerSpectrum(signal, from, length);
    std::size_t peak = 1;
    for (std::size_t k = 2; k + 1 < power.size(); ++k)
        if (power[k] > power[peak]) peak = k;
    const double a = std::log(power[peak - 1] + 1e-30);
    const double b = std::log(power[peak] + 1e-30);
    const double c = std::log(power[peak + 1] + 1e-30);
    const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (double(peak) + offset) * sampleRate / length;
}

// The frequency below which half of the energy lies.
inline double medianFrequency(const std::vector<double>& power, int length, double sampleRate)
{
    double total = 0.0;
    for (double p : power)
        total += p;
    double sum = 0.0;
    for (std::size_t k = 0; k < power.size(); ++k)
    {
        sum += power[k];
        if (sum >= 0.5 * total) return double(k) * sampleRate / length;
    }
    return sampleRate / 2.0;
}

} // namespace kavel::test
