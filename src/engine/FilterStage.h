#pragma once

// The filter lane's stage on the wet signal: a state-variable filter
// (low-pass, high-pass, band-pass, notch), drive, or the crusher. It reads the
// playing filter block's setting every few samples and glides to it; it fades
// in when a filter block begins, out when it ends, and out and in again when
// the filter type changes, so that no state jumps are heard.

#include "engine/LaneKeys.h"

#include <array>
#include <cstdint>

namespace kavel
{

class FilterStage
{
public:
    // The rate, the channel count and the length of the stage's fades.
    void configure(double sampleRate, int channels, int fadeLength);
    // Off, with its states cleared.
    void clear();

    // Whether the stage is heard (while fading out it still is).
    bool running() const { return presence_ > 0.0f; }

    // Runs one frame through the stage. `key` is the filter lane's, at
    // `progress` through its block; `keys` gives the call's layer and timing
    // and tells when a new tick begins.
    void step(float* frame, const LaneKey& key, double progress, const LaneKeys& keys);

private:
    // What the stage derives from its smoothed settings; recomputed only
    // when they change.
    struct Coefficients
    {
        int type = -1; // -1: nothing computed yet
        float logCutoff = 0.0f;
        float value = 0.0f;
        // State-variable filter
        float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f, damping = 2.0f, gain = 1.0f;
        // Drive and destroy shaping, crush step and hold rate
        float drive = 0.0f, correction = 1.0f, step = 0.5f;
        double holdRate = 0.0;
    };

    void clearStates();
    void updateCoefficients();
    void crush(float* frame, float amount);

    double sampleRate_ = 44100.0;
    int channels_ = 2;

    // How much of the stage is heard (0: off), its smoothed settings and the
    // filter and crusher states.
    float presence_ = 0.0f;
    float wet_ = 1.0f;
    float logCutoff_ = 9.9f;
    float value_ = 0.707f;
    int type_ = 0;
    float presenceStep_ = 1.0f;
    float settingSmoothing_ = 1.0f;                // fraction of the way per sample, 4 ms
    float envelopeDecay_ = 0.0f;                   // the crusher's peak follower, 50 ms
    std::array<std::array<float, 2>, 2> states_{}; // [channel][integrator]
    std::array<float, 2> crushHold_{};
    std::array<float, 2> crushEnvelope_{};
    double crushPhase_ = 1.0;
    Coefficients coefficients_{};

    // The block's setting is read every few samples; the 4 ms glide smooths
    // the steps.
    std::uint32_t targetTick_ = 0; // the tick serial when the setting was read
    int targetAge_ = 0;
    float targetWet_ = 1.0f;
    float targetLogCutoff_ = 9.9f;
    float targetValue_ = 0.707f;
    int targetType_ = 0;
};

} // namespace kavel
