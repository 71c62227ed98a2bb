#pragma once

// Plays the drum loop through a slot's four layers the way the processor
// does while its preview runs with the host stopped: the loop replaces the
// input, the transport runs at 120 BPM from beat 0, hits may restart the
// pattern, and engine j plays layer j 8 samples behind engine j - 1.
// Plain C++; after prepare() nothing here allocates.

#include "engine/TimeEngine.h"
#include "plugin/HitDetector.h"
#include "preview/PreviewLayers.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kavel
{

class PreviewPlayer
{
public:
    static constexpr int numLayers = 4;
    static constexpr int channels = 2;
    static constexpr double tempo = 120.0;

    struct Settings
    {
        float mix = 100.0f;  // percent
        float smooth = 4.0f; // ms
        float band = 0.0f;   // 0 full, 1 highs, 2 lows
        float bandSplit = 200.0f;
        float hits = 0.0f;     // 0 off .. 3 high
        float resample = 0.0f; // 0 clean, 1 vintage, 2 warm
        float repeatRefresh = 0.0f;
    };

    // Sizes everything: engines for blocks of up to maxBlock samples and a
    // loop of loopFrames frames at loopRate.
    void prepare(double sampleRate, int maxBlock, double loopRate, int loopFrames);
    float* loopChannel(int channel) { return loop[std::size_t(channel)].data(); }

    // The slot to play from the next block on.
    void setSlot(int slot, const PlainSlot& layers);
    void setSettings(const Settings& s) { settings = s; }

    // One block of n <= maxBlock samples into left and right.
    void process(float* left, float* right, int n);

    const TimeEngine& engine(int layer) const { return engines[std::size_t(layer)]; }
    // The transport's position at the next block's first sample.
    double beats() const { return previewPpq; }

private:
    void fillFromLoop(float* const* out, int n);
    void updateEngineSettings();
    void renderUpTo(float* const* out, int n, int end);

    double sampleRate = 48000.0;
    double loopRate = 48000.0;
    int loopFrames = 0;
    std::array<std::vector<float>, channels> loop;
    std::array<TimeEngine, numLayers> engines;
    HitDetector hits;
    Settings settings;

    Pattern layers[numLayers];
    int slot = 0;

    double previewPpq = 0.0;
    bool restartLatch = false;
    double restartAnchor = 0.0;

    // The block being rendered.
    double ppq = 0.0, u = 0.0;
    std::int64_t hostSample = 0;
    int rendered = 0;
};

} // namespace kavel
