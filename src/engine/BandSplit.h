#pragma once

// A 4th-order Linkwitz-Riley crossover for one channel, built from
// state-variable stages with Butterworth damping: one shared first stage whose
// low-pass and high-pass outputs each run through a second stage. The low and
// high parts sum to an all-pass of the input, so splitting and re-adding
// leaves the spectrum flat.

namespace kavel
{

class BandSplit
{
public:
    struct Parts
    {
        float low = 0.0f;
        float high = 0.0f;
    };

    // Cutoff as tan(pi * f / sampleRate).
    void setCutoff(double g);
    void clear();
    Parts process(float x);

private:
    // One state-variable stage (trapezoidal integrators).
    struct Stage
    {
        float ic1 = 0.0f;
        float ic2 = 0.0f;
        void run(float x, float a1, float a2, float a3, float k, float& low, float& high);
    };

    float a1_ = 1.0f;
    float a2_ = 0.0f;
    float a3_ = 0.0f;
    Stage first_{};
    Stage lowSecond_{};
    Stage highSecond_{};
};

} // namespace kavel
