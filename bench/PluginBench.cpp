// Real-time factor of the whole processor: four busy layers, 48 kHz stereo
// in 128-sample blocks, reported as seconds of audio per second of CPU
// ("realtime" counter). Target: at least 200 on one core in a Release build.
// The reference case is the practical limit: four bare 16-tap stereo reads
// per sample, with no pattern logic.

#include "engine/Kernel.h"
#include "plugin/KavelProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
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

// Four layers in series, each writing its input into a stereo history ring
// and reading it back through the 16-tap kernel at a fractional position
// moving at 3/4 speed: the taps and weights alone, nothing decided per sample.
void referenceFourBareReads(benchmark::State& state)
{
    constexpr int layers = 4;
    constexpr int taps = kavel::InterpolationKernel::taps;
    constexpr int phases = kavel::InterpolationKernel::phases;
    constexpr std::int64_t ringSize = 1 << 16;
    constexpr std::int64_t mask = ringSize - 1;
    const auto& rows = kavel::interpolationKernel().rows;
    std::vector<float> rings(std::size_t(layers * 2 * ringSize), 0.0f);

    const int sourceLength = int(sampleRate);
    std::vector<float> source(std::size_t(sourceLength) * 2);
    juce::Random random(1);
    for (float& v : source)
        v = random.nextFloat() - 0.5f;
    std::vector<float> left(blockSize), right(blockSize);
    std::int64_t written = 0;
    int at = 0;
    for (auto _ : state)
    {
        std::copy_n(source.begin() + at, blockSize, left.begin());
        std::copy_n(source.begin() + sourceLength + at, blockSize, right.begin());
        at = (at + blockSize) % (sourceLength - blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            const std::int64_t now = written + i;
            float l = left[std::size_t(i)], r = right[std::size_t(i)];
            for (int layer = 0; layer < layers; ++layer)
            {
                float* ringL = rings.data() + std::size_t(layer * 2) * ringSize;
                float* ringR = ringL + ringSize;
                ringL[now & mask] = l;
                ringR[now & mask] = r;
                // 3/4 speed: the taps stay behind the newest sample.
                const double position = double(now) * 0.75;
                const auto whole = std::int64_t(position);
                const double fraction = (position - double(whole)) * phases;
                const int k = std::min(int(fraction), phases - 1);
                const float t = float(fraction - k);
                const auto& lower = rows[std::size_t(k)];
                const auto& upper = rows[std::size_t(k + 1)];
                float sumL = 0.0f, sumR = 0.0f;
                for (int tap = 0; tap < taps; ++tap)
                {
                    const float w = lower[std::size_t(tap)] +
                                    (upper[std::size_t(tap)] - lower[std::size_t(tap)]) * t;
                    const std::int64_t index = (whole - 7 + tap) & mask;
                    sumL += w * ringL[index];
                    sumR += w * ringR[index];
                }
                l = sumL;
                r = sumR;
            }
            left[std::size_t(i)] = l;
            right[std::size_t(i)] = r;
        }
        written += blockSize;
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime"] = benchmark::Counter(
        double(state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(referenceFourBareReads)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
