// Real-time factor of the whole processor: four busy layers, 48 kHz stereo
// in 128-sample blocks, reported as seconds of audio per second of CPU
// ("realtime" counter). Target: at least 100 on one core in a Release build.

#include "plugin/KavelProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <vector>

namespace
{
using namespace kavel;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

struct PlayingHead : juce::AudioPlayHead
{
    double ppq = 0.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(true);
        info.setPpqPosition(ppq);
        info.setBpm(120.0);
        info.setTimeSignature(TimeSignature{4, 4});
        info.setPpqPositionOfLastBarStart(std::floor(ppq / 4.0) * 4.0);
        return info;
    }
};

// A layer that changes its time block every step and its volume block every
// other step; `shift` rotates the modes so that the four layers differ.
Pattern busyLayer(int shift)
{
    Pattern p;
    auto v = [](Mode m, const char* id) { return *variantFromId(m, id); };
    const std::pair<Mode, const char*> times[] = {
        {Mode::repeat, "1/16"},    {Mode::half, "tape"},    {Mode::reverse, "normal"},
        {Mode::scratch, "1/16"},   {Mode::repeat, "1/32"},  {Mode::stop, "turntable"},
        {Mode::start, "tape"},     {Mode::half, "double"},  {Mode::repeat, "1/64"},
        {Mode::reverse, "double"}, {Mode::half, "quarter"}, {Mode::scratch, "1/8"},
        {Mode::repeat, "1/8T"},    {Mode::stop, "brake"},   {Mode::half, "tape"},
        {Mode::start, "brake"}};
    for (int step = 0; step < patternSteps; ++step)
    {
        const auto& [mode, id] = times[(step + shift * 5) % patternSteps];
        p.paint(step * stepTicks, (step + 1) * stepTicks, mode, v(mode, id));
    }
    const char* volumes[] = {"pump", "gate16", "fadeout", "gate8",
                             "duck", "fadein", "pump8",   "gate32"};
    for (int k = 0; k < 8; ++k)
        p.paint(k * 24, k * 24 + 24, Mode::mute, v(Mode::mute, volumes[(k + shift) % 8]));
    return p;
}

void runProcessor(benchmark::State& state, const Pattern& pattern)
{
    juce::ScopedJuceInitialiser_GUI juce;
    KavelProcessor processor;
    processor.setPattern(0, pattern, false);

    PlayingHead head;
    processor.setPlayHead(&head);
    processor.setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const int sourceLength = int(sampleRate);
    juce::AudioBuffer<float> source(2, sourceLength);
    juce::Random random(1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sourceLength; ++i)
            source.setSample(ch, i, random.nextFloat() - 0.5f);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    int at = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, source, ch, at, blockSize);
        at = (at + blockSize) % (sourceLength - blockSize);
        processor.processBlock(buffer, midi);
        head.ppq += blockSize / 24000.0;
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    processor.setPlayHead(nullptr);
    state.counters["realtime"] = benchmark::Counter(
        double(state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

void processorFourBusyLayers(benchmark::State& state)
{
    Pattern pattern = busyLayer(0);
    for (int layer = 1; layer < KavelProcessor::numLayers; ++layer)
        pattern.layers.push_back(busyLayer(layer));
    runProcessor(state, pattern);
}
BENCHMARK(processorFourBusyLayers)->Unit(benchmark::kMicrosecond);

// The processor's own share: every engine on its dry path.
void processorEmptyPattern(benchmark::State& state)
{
    runProcessor(state, Pattern{});
}
BENCHMARK(processorEmptyPattern)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
