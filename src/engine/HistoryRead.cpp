// Fractional reads from the history: 16-tap windowed-sinc interpolation, or
// the nearest earlier sample for the "Vintage" setting.

#include "engine/Kernel.h"
#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kavel
{

namespace
{
constexpr double fractionSteps = 1048576.0; // 2^20: fractions are quantised to this grid
}

float TimeEngine::interpolated(int channel, double position) const
{
    std::array<float, 2> frame{};
    readFrame(position, frame.data());
    return frame[std::size_t(std::clamp(channel, 0, channels_ - 1))];
}

// Reads every engine channel at one position, sharing the kernel weights.
void TimeEngine::readFrame(double position, float* frame) const
{
    if (position < -8.0 || double(newest_) - position > double(maxLag_))
    {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = 0.0f;
        return;
    }

    if (resample_ == Resample::vintage)
    {
        const std::int64_t n = std::int64_t(std::floor(position + 1e-9));
        const std::int64_t index = std::min(n, newest_ - delaySamples);
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = at(ch, index);
        return;
    }

    // Floors and roundings by hand: the library calls cost more than the taps.
    std::int64_t n = std::int64_t(position);
    if (double(n) > position) --n;
    // The fraction on a grid of 2^-20; the kernel row and the blend between
    // rows then follow from its integer steps exactly (2^20 / 512 = 2048).
    std::int64_t steps = std::int64_t((position - double(n)) * fractionSteps + 0.5);
    if (steps >= std::int64_t(fractionSteps))
    {
        ++n;
        steps = 0;
    }
    const std::int64_t whole = newest_ - n; // the lag, rounded up when there is a fraction
    if (whole < delaySamples || (whole == delaySamples && steps > 0))
    {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = at(ch, newest_ - delaySamples);
        return;
    }
    if (steps == 0)
    {
        for (int ch = 0; ch < channels_; ++ch)
            frame[ch] = at(ch, n);
        return;
    }

    constexpr int stepsPerPhase = int(fractionSteps) / InterpolationKernel::phases;
    const auto unsignedSteps = std::uint32_t(steps); // 1 .. 2^20 - 1
    const int k = int(unsignedSteps / stepsPerPhase);
    const float t = float(unsignedSteps % stepsPerPhase) * (1.0f / float(stepsPerPhase));
    const auto& rows = kernel_->rows;
    const auto& lower = rows[std::size_t(k)];
    const auto& upper = rows[std::size_t(k + 1)];

    // Taps run from lag whole + 7 (i = 0) down to lag whole - 8.
    const std::int64_t first = newest_ - whole - 7;
    const bool inside = first >= 0 && whole + 7 <= maxLag_;
    const std::int64_t start = (writeIndex_ - (whole + 7) - 1) & mask_;
#if defined(__SSE2__)
    if (inside && channels_ == 2 && start + taps <= capacity_)
    {
        // Both channels side by side in the low two lanes of one register:
        // each lane still adds its products one tap after the other, so the
        // sums are those of the plain loop, bit for bit.
        const float* left = history_.data() + start;
        const float* right = left + capacity_;
        const __m128 blend = _mm_set1_ps(t);
        __m128 sums = _mm_setzero_ps();
        for (int i = 0; i < taps; i += 4)
        {
            const __m128 low = _mm_loadu_ps(lower.data() + i);
            const __m128 w =
                _mm_add_ps(low, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(upper.data() + i), low), blend));
            const __m128 l = _mm_loadu_ps(left + i);
            const __m128 r = _mm_loadu_ps(right + i);
            const __m128 first2 = _mm_mul_ps(_mm_unpacklo_ps(w, w), _mm_unpacklo_ps(l, r));
            const __m128 last2 = _mm_mul_ps(_mm_unpackhi_ps(w, w), _mm_unpackhi_ps(l, r));
            sums = _mm_add_ps(sums, first2);
            sums = _mm_add_ps(sums, _mm_movehl_ps(first2, first2));
            sums = _mm_add_ps(sums, last2);
            sums = _mm_add_ps(sums, _mm_movehl_ps(last2, last2));
        }
        frame[0] = _mm_cvtss_f32(sums);
        frame[1] = _mm_cvtss_f32(_mm_shuffle_ps(sums, sums, 1));
        return;
    }
#endif
    std::array<float, taps> weights;
    for (int i = 0; i < taps; ++i)
        weights[std::size_t(i)] =
            lower[std::size_t(i)] + (upper[std::size_t(i)] - lower[std::size_t(i)]) * t;
    if (inside && channels_ == 2 && start + taps <= capacity_)
    {
        // Both channels in one pass: two independent sums, each in tap order.
        const float* left = history_.data() + start;
        const float* right = left + capacity_;
        float sumLeft = 0.0f, sumRight = 0.0f;
        for (int i = 0; i < taps; ++i)
        {
            sumLeft += weights[std::size_t(i)] * left[i];
            sumRight += weights[std::size_t(i)] * right[i];
        }
        frame[0] = sumLeft;
        frame[1] = sumRight;
        return;
    }
    for (int ch = 0; ch < channels_; ++ch)
    {
        float sum = 0.0f;
        const float* ring = history_.data() + ch * capacity_;
        const std::int64_t p = (writeIndex_ - (whole + 7) - 1) & mask_;
        if (inside && p + taps <= capacity_)
        {
            for (int i = 0; i < taps; ++i)
                sum += weights[std::size_t(i)] * ring[p + i];
        }
        else if (inside)
        {
            for (int i = 0; i < taps; ++i)
                sum += weights[std::size_t(i)] * ring[(p + i) & mask_];
        }
        else
        {
            for (int i = 0; i < taps; ++i)
                sum += weights[std::size_t(i)] * at(ch, first + i);
        }
        frame[ch] = sum;
    }
}

} // namespace kavel
