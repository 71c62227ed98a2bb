#pragma once

// Finds hits (sudden rises in level) in the input: a fast envelope that
// rises well above a slow one, with a hold-off after each hit. Plain C++,
// allocation-free after construction.

#include <array>

class HitDetector
{
public:
    static constexpr int maxHits = 32;

    void prepare(double sampleRate);
    void reset();
    // Sensitivity 0 (off) .. 3 (high).
    void setSensitivity(int index);
    bool enabled() const { return ratio > 0.0f; }

    // Scans n samples of c channels; the hits are then hit(0..count()-1).
    void detect(const float* const* channels, int c, int n);
    int count() const { return hitCount; }
    int hit(int k) const { return hits[std::size_t(k)]; }

    float fastEnvelope() const { return fast; }
    float slowEnvelope() const { return slow; }

private:
    float fastAttack = 0.0f, fastRelease = 0.0f, slowAttack = 0.0f, slowRelease = 0.0f;
    float fast = 0.0f, slow = 0.0f;
    float ratio = 0.0f, floor = 0.0f;
    int holdOff = 0, holdCounter = 0;
    std::array<int, maxHits> hits{};
    int hitCount = 0;
};
