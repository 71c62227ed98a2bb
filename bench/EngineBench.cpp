// Real-time factor of one time engine: 48 kHz stereo in 128-sample blocks,
// reported as seconds of audio per second of CPU ("realtime" counter).
// Cases: (a) an empty layer, (b) a busy pattern switching every step,
// (c) pitch-keeping grains under a filter sweep on every step, and (c) again
// after ten seconds of silence.

#include "engine/BusyPattern.h"
#include "engine/TimeEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{

using namespace kavel;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

using test::busyPattern;

// A speed block that keeps its pitch over the bar, with a filter sweep,
// wobble or crush on every step.
Pattern grainsAndSweeps()
{
    Pattern p;
    p.paint(0, patternTicks, Mode::half, *variantFromId(Mode::half, "keep"));
    const char* filters[] = {"lpdown", "hpup",   "bpup",   "notch",
                             "lpup",   "hpdown", "bpdown", "wob16"};
    for (int step = 0; step < patternSteps; ++step)
        p.paint(step * stepTicks, step * stepTicks + stepTicks, Mode::filter,
                *variantFromId(Mode::filter, filters[step % 8]));
    return p;
}

enum class Feed
{
    noise,
    silenceAfterNoise, // ten seconds of zeros after a loud second, then zeros
};

void runEngine(benchmark::State& state, const Pattern& pattern, Feed feed = Feed::noise)
{
    TimeEngine engine;
    engine.prepare(sampleRate, blockSize, 2);
    // One second of noise, fed round and round; copying a block costs little
    // next to processing it.
    const int sourceLength = int(sampleRate);
    std::vector<float> source(std::size_t(sourceLength) * 2);
    unsigned seed = 1;
    for (float& v : source)
    {
        seed = seed * 1664525u + 1013904223u;
        v = float(seed >> 9) / float(1u << 23) - 0.5f;
    }
    std::vector<float> left(blockSize), right(blockSize);
    int at = 0;
    double ppq = 0.0;
    if (feed == Feed::silenceAfterNoise)
    {
        // Filter and crusher states decay through the denormal range here
        // unless they are flushed.
        for (int block = 0; block < 11 * int(sampleRate) / blockSize; ++block)
        {
            const bool loud = block < int(sampleRate) / blockSize;
            for (int n = 0; n < blockSize; ++n)
            {
                left[std::size_t(n)] = loud ? source[std::size_t(block * blockSize + n)] : 0.0f;
                right[std::size_t(n)] = left[std::size_t(n)];
            }
            float* channels[] = {left.data(), right.data()};
            engine.process(channels, 2, blockSize, {true, ppq, 120.0}, pattern, 0);
            ppq += blockSize / 24000.0;
        }
        std::fill(source.begin(), source.end(), 0.0f);
    }
    for (auto _ : state)
    {
        std::copy_n(source.begin() + at, blockSize, left.begin());
        std::copy_n(source.begin() + sourceLength + at, blockSize, right.begin());
        at = (at + blockSize) % (sourceLength - blockSize);
        float* channels[] = {left.data(), right.data()};
        engine.process(channels, 2, blockSize, {true, ppq, 120.0}, pattern, 0);
        ppq += blockSize / 24000.0;
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    // Seconds of audio per second of CPU time.
    state.counters["realtime"] = benchmark::Counter(
        double(state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

void engineEmptyLayer(benchmark::State& state)
{
    runEngine(state, Pattern{});
}
BENCHMARK(engineEmptyLayer);

void engineBusyPattern(benchmark::State& state)
{
    runEngine(state, busyPattern());
}
BENCHMARK(engineBusyPattern);

void engineGrainsAndSweeps(benchmark::State& state)
{
    runEngine(state, grainsAndSweeps());
}
BENCHMARK(engineGrainsAndSweeps);

// The same after long silence: no slowdown from denormal numbers.
void engineGrainsAndSweepsInSilence(benchmark::State& state)
{
    runEngine(state, grainsAndSweeps(), Feed::silenceAfterNoise);
}
BENCHMARK(engineGrainsAndSweepsInSilence);

} // namespace
