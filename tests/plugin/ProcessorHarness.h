#pragma once

// Drives a KavelProcessor the way a host does: a play head of our own, audio
// blocks and MIDI, on the calling thread.

#include "plugin/KavelParams.h"
#include "plugin/KavelProcessor.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace kavel_test
{

// A host transport the test moves by hand.
struct TestPlayHead : juce::AudioPlayHead
{
    bool playing = true;
    double ppq = 0.0;
    double bpm = 120.0;
    bool hasPosition = true;
    int numerator = 4, denominator = 4;
    bool reportBarStart = true;
    bool reportTimeSignature = true;
    bool reportPpq = true;
    // The bar start reported when set; else the meter's bar from ppq 0.
    std::optional<double> barStartAt;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition) return {};
        PositionInfo info;
        info.setIsPlaying(playing);
        if (reportPpq) info.setPpqPosition(ppq);
        info.setBpm(bpm);
        if (reportTimeSignature) info.setTimeSignature(TimeSignature{numerator, denominator});
        if (reportBarStart)
        {
            const double bar = numerator * 4.0 / denominator;
            info.setPpqPositionOfLastBarStart(barStartAt ? *barStartAt
                                                         : std::floor(ppq / bar + 1e-9) * bar);
        }
        return info;
    }
};

inline void setParam(KavelProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters().getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

inline float getParam(KavelProcessor& p, const char* id)
{
    return p.parameters().getRawParameterValue(id)->load();
}

// A processor prepared for stereo blocks with its own play head.
struct Rig
{
    explicit Rig(double rate = 48000.0, int maxBlock = 512) : sampleRate(rate)
    {
        processor.setPlayHead(&head);
        processor.setPlayConfigDetails(2, 2, rate, maxBlock);
        processor.prepareToPlay(rate, maxBlock);
    }
    ~Rig() { processor.setPlayHead(nullptr); }

    // Runs `input` (two channels, interleaved by channel) in blocks of
    // `block` samples, advancing the play head while it plays. `midiAt`
    // may add events to each block given its first sample.
    std::vector<std::vector<float>>
    run(const std::vector<std::vector<float>>& input, int block,
        const std::function<void(juce::MidiBuffer&, int)>& midiAt = {}, bool bypassed = false)
    {
        const int total = int(input[0].size());
        std::vector<std::vector<float>> out(2, std::vector<float>(std::size_t(total)));
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        for (int at = 0; at < total; at += block)
        {
            const int n = std::min(block, total - at);
            buffer.setSize(2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom(ch, 0, input[std::size_t(ch)].data() + at, n);
            midi.clear();
            if (midiAt) midiAt(midi, at);
            if (bypassed)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n(buffer.getReadPointer(ch), n, out[std::size_t(ch)].data() + at);
            if (head.playing) head.ppq += n * head.bpm / 60.0 / sampleRate;
        }
        return out;
    }

    double sampleRate;
    TestPlayHead head;
    KavelProcessor processor;
};

inline std::vector<std::vector<float>> sine(int frames, double rate, double hz = 220.0)
{
    std::vector<std::vector<float>> x(2, std::vector<float>(std::size_t(frames)));
    for (int i = 0; i < frames; ++i)
    {
        x[0][std::size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * hz * i / rate));
        x[1][std::size_t(i)] = float(0.4 * std::sin(2.0 * M_PI * hz * 1.5 * i / rate));
    }
    return x;
}

inline std::vector<std::vector<float>> silence(int frames)
{
    return std::vector<std::vector<float>>(2, std::vector<float>(std::size_t(frames)));
}

} // namespace kavel_test
