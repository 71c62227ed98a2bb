#pragma once

// Offline harness for the time engine: feeds a signal through one engine in
// host-sized buffers with a running transport and collects what comes out.

#include "BusyPattern.h"
#include "engine/TimeEngine.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace kavel::test
{

using Signal = std::vector<std::vector<float>>; // [channel][sample]

struct HostRun
{
    double sampleRate = 48000.0;
    int maxBlock = 128;
    int engineChannels = 2;
    int hostBlock = 128;
    bool playing = true;
    double startPpq = 0.0;
    double bpm = 120.0;
    int slot = 0;
};

inline double samplesPerBeat(const HostRun& run)
{
    return 60.0 * run.sampleRate / run.bpm;
}

// Processes `input` through `engine` (already prepared) and returns the output.
inline Signal play(TimeEngine& engine, const Signal& input, const Pattern& layer,
                   const HostRun& run)
{
    Signal out = input;
    const int length = int(input[0].size());
    std::vector<float*> channels;
    for (auto& channel : out)
        channels.push_back(channel.data());
    double ppq = run.startPpq;
    for (int at = 0; at < length; at += run.hostBlock)
    {
        const int n = std::min(run.hostBlock, length - at);
        std::vector<float*> pointers;
        for (float* channel : channels)
            pointers.push_back(channel + at);
        engine.process(pointers.data(), int(pointers.size()), n, {run.playing, ppq, run.bpm}, layer,
                       run.slot);
        ppq += n / samplesPerBeat(run);
    }
    return out;
}

inline Signal play(const Signal& input, const Pattern& layer, const HostRun& run = {})
{
    TimeEngine engine;
    engine.prepare(run.sampleRate, run.maxBlock, run.engineChannels);
    return play(engine, input, layer, run);
}

// A rising ramp: the value tells which input sample it is, so the lag of any
// output sample can be read off it.
inline constexpr float rampStep = 1.0f / 131072.0f;

inline Signal ramp(int length, int channels = 2)
{
    Signal s(std::size_t(channels), std::vector<float>(std::size_t(length), 0.0f));
    for (int i = 0; i < length; ++i)
        for (auto& channel : s)
            channel[std::size_t(i)] = float(i) * rampStep;
    return s;
}

// How many samples behind output sample `n` the ramp value it holds lies.
inline double rampLag(const std::vector<float>& out, int n)
{
    return double(n) - double(out[std::size_t(n)]) / double(rampStep);
}

inline Signal sine(int length, double hz, double sampleRate, int channels = 2, float level = 1.0f)
{
    Signal s(std::size_t(channels), std::vector<float>(std::size_t(length), 0.0f));
    for (int i = 0; i < length; ++i)
    {
        const float v =
            level * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / sampleRate));
        for (auto& channel : s)
            channel[std::size_t(i)] = v;
    }
    return s;
}

// Deterministic noise in -1..1.
inline Signal noise(int length, int channels = 2, std::uint32_t seed = 12345)
{
    Signal s(std::size_t(channels), std::vector<float>(std::size_t(length), 0.0f));
    for (auto& channel : s)
        for (float& v : channel)
        {
            seed = seed * 1664525u + 1013904223u;
            v = float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f;
        }
    return s;
}

} // namespace kavel::test
