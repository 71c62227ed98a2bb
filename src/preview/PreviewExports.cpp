// The C functions preview-audio.js calls. The page's thread uses only the
// parsing half (text to plain layers); the audio worklet prepares a player
// once and then only copies layers in and blocks out. Operator new is
// counted so that a test can show the audio path never allocates.

#include "preview/PreviewLayers.h"
#include "preview/PreviewPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#define KP_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace
{
int allocations = 0;

kavel::PlainSlot outbox; // parsed on the page's thread
kavel::PlainSlot inbox;  // handed to the worklet, swapped in by kp_take
kavel::PreviewPlayer* player = nullptr;
float* output[2] = {nullptr, nullptr};
int maxBlockSize = 0;
int levels[kavel::patternTicks];
kavel::PreviewPlayer::Settings settings; // kept for a player prepared later
} // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    std::abort();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

KP_EXPORT int kp_allocations()
{
    return allocations;
}

KP_EXPORT char* kp_alloc(int bytes)
{
    return static_cast<char*>(std::malloc(std::size_t(bytes)));
}
KP_EXPORT void kp_free(char* p)
{
    std::free(p);
}

KP_EXPORT int kp_plain_size()
{
    return int(sizeof(kavel::PlainSlot));
}
KP_EXPORT kavel::PlainSlot* kp_outbox()
{
    return &outbox;
}
KP_EXPORT kavel::PlainSlot* kp_inbox()
{
    return &inbox;
}

// Reads a slot's text into the outbox; its layer count, or 0 when the text
// is not a pattern (the outbox keeps what it had).
KP_EXPORT int kp_parse(const char* text, int length)
{
    const auto pattern = kavel::Pattern::fromText(std::string(text, std::size_t(length)));
    if (!pattern) return 0;
    kavel::toPlain(*pattern, outbox);
    return outbox.layerCount;
}

KP_EXPORT int kp_prepare(double sampleRate, int maxBlock, double loopRate, int loopFrames)
{
    if (player != nullptr || maxBlock < 1 || loopFrames < 1) return 0;
    player = new kavel::PreviewPlayer();
    // Prepared with the settings already given, so the engines start there
    // as the processor's have long settled there, rather than gliding to them.
    player->setSettings(settings);
    player->prepare(sampleRate, maxBlock, loopRate, loopFrames);
    maxBlockSize = maxBlock;
    for (auto*& channel : output)
        channel = new float[std::size_t(maxBlock)]();
    return 1;
}

KP_EXPORT float* kp_loop(int channel)
{
    return player->loopChannel(channel);
}
KP_EXPORT float* kp_output(int channel)
{
    return output[channel];
}

KP_EXPORT void kp_take(int slot)
{
    player->setSlot(slot, inbox);
}

KP_EXPORT void kp_settings(float mix, float smooth, float band, float bandSplit, float hits,
                           float resample)
{
    settings = {mix, smooth, band, bandSplit, hits, resample, 0.0f};
    if (player != nullptr) player->setSettings(settings);
}

KP_EXPORT void kp_process(int n)
{
    player->process(output[0], output[1], std::min(n, maxBlockSize));
}

KP_EXPORT double kp_beats()
{
    return player->beats();
}

// The input levels reaching a layer, 0..99 per tick, as the editor shows them.
KP_EXPORT int* kp_levels(int layer)
{
    float peaks[kavel::patternTicks] = {};
    player->engine(std::clamp(layer, 0, kavel::PreviewPlayer::numLayers - 1)).getInputPeaks(peaks);
    for (int t = 0; t < kavel::patternTicks; ++t)
    {
        const float v = std::clamp(std::isfinite(peaks[t]) ? peaks[t] : 0.0f, 0.0f, 1.0f);
        levels[t] = std::clamp(int(std::nearbyint(99.0 * std::sqrt(double(v)))), 0, 99);
    }
    return levels;
}
