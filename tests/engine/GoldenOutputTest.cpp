// Speed work on the engine must not move a single output sample. These cases
// render busy patterns over every read setting, band split, channel count,
// smoothing and host block size and compare a hash of the output bytes with
// the hash the engine gave before that work. Only behaviour changes on
// purpose may update the table: run with KAVEL_PRINT_GOLDEN=1 to print it.
//
// A faster form that only rounds differently is checked against the previous
// build's output instead: KAVEL_GOLDEN_DUMP=dir writes every case's samples
// there, and KAVEL_GOLDEN_COMPARE=dir compares with them within 1e-6 (then
// print the new table).

#include "BusyPattern.h"
#include "engine/TimeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace kavel
{
namespace
{

constexpr double sampleRate = 48000.0;

void paint(Pattern& p, int start, int end, Mode mode, const char* id)
{
    p.paint(start, end, mode, *variantFromId(mode, id));
}

using test::busyPattern;

// A pitch-keeping speed block under a filter sweep, wobble or crush per step.
Pattern grainsAndSweeps()
{
    Pattern p;
    paint(p, 0, patternTicks, Mode::half, "keep");
    const char* filters[] = {"lpdown", "hpup",   "bpup",   "notch",
                             "lpup",   "hpdown", "bpdown", "wob16"};
    for (int step = 0; step < patternSteps; ++step)
        paint(p, step * stepTicks, step * stepTicks + stepTicks, Mode::filter, filters[step % 8]);
    return p;
}

// Longer blocks with gaps, refreshing repeats, chance, a pitch-keeping curve,
// drawn volume and filters over the time lane.
Pattern mixedPattern()
{
    Pattern p;
    paint(p, 0, 36, Mode::repeat, "1/8");
    paint(p, 48, 72, Mode::stop, "tape");
    paint(p, 72, 96, Mode::scratch, "1/8");
    paint(p, 96, 120, Mode::half, "tape");
    paint(p, 120, 132, Mode::reverse, "normal");
    Curve keep;
    keep.points[keep.count++] = {0, 0, 0};
    keep.points[keep.count++] = {192, 90, 30};
    keep.keep = 1;
    p.paintCustom(144, 168, keep);
    paint(p, 168, 192, Mode::start, "tape");
    Curve shape;
    shape.points[shape.count++] = {0, 0, 0};
    shape.points[shape.count++] = {96, 192, -40};
    shape.points[shape.count++] = {192, 40, 0};
    p.paintCurve(24, 96, Mode::drawn, shape);
    paint(p, 120, 168, Mode::mute, "gate16");
    paint(p, 0, 48, Mode::filter, "lpdown");
    paint(p, 96, 144, Mode::filter, "bpup");
    for (int b = 0; b < p.blockCount; ++b)
    {
        Block& block = p.blocks[std::size_t(b)];
        if (block.mode == Mode::repeat) block.refresh = 4;
        if (block.mode == Mode::scratch) block.chance = 50;
        if (block.mode == Mode::half) block.wet = 70;
    }
    return p;
}

struct Case
{
    int pattern = 0;
    TimeEngine::Resample resample = TimeEngine::Resample::clean;
    TimeEngine::Band band = TimeEngine::Band::full;
    int channels = 2;
    float smoothMs = 4.0f;
    int hostBlock = 128;
    double bpm = 120.0;
    bool jump = false; // the transport jumps back once, mid-way
};

std::uint64_t hashOf(const std::vector<std::vector<float>>& out)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& channel : out)
        for (float v : channel)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            for (int k = 0; k < 4; ++k)
            {
                h ^= (bits >> (8 * k)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

std::vector<std::vector<float>> render(const Case& c)
{
    const Pattern patterns[] = {busyPattern(), grainsAndSweeps(), mixedPattern()};
    const Pattern& layer = patterns[c.pattern];
    TimeEngine engine;
    engine.prepare(sampleRate, 128, c.channels);
    engine.setResample(c.resample);
    engine.setBand(c.band, 350.0f);
    engine.setSmoothMs(c.smoothMs);

    const int length = int(2.5 * sampleRate);
    std::vector<std::vector<float>> out(std::size_t(c.channels),
                                        std::vector<float>(std::size_t(length)));
    unsigned seed = 7;
    for (int i = 0; i < length; ++i)
        for (auto& channel : out)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = float(seed >> 9) / float(1u << 23) - 0.5f;
            channel[std::size_t(i)] = 0.5f * noise + 0.4f * float(std::sin(0.013 * i));
        }

    const double samplesPerBeat = 60.0 * sampleRate / c.bpm;
    double ppq = 0.25;
    int blocks = 0;
    for (int at = 0; at < length; at += c.hostBlock, ++blocks)
    {
        const int n = std::min(c.hostBlock, length - at);
        std::array<float*, 2> pointers{};
        for (int ch = 0; ch < c.channels; ++ch)
            pointers[std::size_t(ch)] = out[std::size_t(ch)].data() + at;
        engine.process(pointers.data(), c.channels, n, {true, ppq, c.bpm}, layer, 0);
        ppq += n / samplesPerBeat;
        if (c.jump && at < length / 2 && at + n >= length / 2) ppq -= 1.37;
    }
    return out;
}

std::string dumpFile(const char* folder, std::size_t k)
{
    return std::string(folder) + "/case-" + std::to_string(k) + ".f32";
}

std::vector<Case> cases()
{
    using R = TimeEngine::Resample;
    using B = TimeEngine::Band;
    const R resamples[] = {R::clean, R::vintage, R::warm};
    const B bands[] = {B::full, B::highs, B::lows};
    const float smooths[] = {0.5f, 4.0f, 20.0f};
    const int hostBlocks[] = {128, 100, 37};
    std::vector<Case> list;
    int k = 0;
    for (int pattern = 0; pattern < 3; ++pattern)
        for (R resample : resamples)
            for (int channels = 1; channels <= 2; ++channels, ++k)
            {
                Case c;
                c.pattern = pattern;
                c.resample = resample;
                c.channels = channels;
                c.band = bands[k % 3];
                c.smoothMs = smooths[(k / 3) % 3];
                c.hostBlock = hostBlocks[(k / 2) % 3];
                c.bpm = k % 4 == 3 ? 133.0 : 120.0;
                c.jump = k % 5 == 4;
                list.push_back(c);
            }
    return list;
}

// Hashes of the output of each case above, in order.
constexpr std::uint64_t golden[] = {
    0xe45182678c10504full, 0xa84b3ba693fb81adull, 0x23c15b20c322b1c2ull, 0x1e672441abaa0ca9ull,
    0xfb451ac2ec84400aull, 0x520dc8a0abb21647ull, 0xcd3c79661ec89f48ull, 0x9800e157fa5166eaull,
    0x296a368e7cf46fffull, 0xbcee6f35b0b88207ull, 0x0cb871922b2dec02ull, 0x65a0c8f3d8118b53ull,
    0x12295451bf04af76ull, 0xd62e87e699c478c5ull, 0x3bc37e8ed17de037ull, 0x6b57f551f35d9aacull,
    0xb63b5717251edd1aull, 0x62639cc7b77569e9ull,
};

TEST(GoldenOutputTest, EveryCaseRendersTheSameBytesAsBefore)
{
    if (std::getenv("KAVEL_GOLDEN_DUMP") != nullptr ||
        std::getenv("KAVEL_GOLDEN_COMPARE") != nullptr)
        GTEST_SKIP() << "comparing with a dump instead";
    const std::vector<Case> list = cases();
    const bool print = std::getenv("KAVEL_PRINT_GOLDEN") != nullptr;
    for (std::size_t k = 0; k < list.size(); ++k)
    {
        const std::uint64_t h = hashOf(render(list[k]));
        if (print)
        {
            std::printf("    0x%016llxull,\n", static_cast<unsigned long long>(h));
            continue;
        }
        ASSERT_LT(k, std::size(golden));
        EXPECT_EQ(h, golden[k]) << "case " << k;
    }
    // Printing compares nothing: the run must not count as a pass.
    if (print) GTEST_SKIP() << "KAVEL_PRINT_GOLDEN is set: printed the table, compared nothing";
    EXPECT_EQ(list.size(), std::size(golden));
}

// By hand only (see the top of the file).
TEST(GoldenOutputTest, EveryCaseWithin1e6OfADump)
{
    const char* dump = std::getenv("KAVEL_GOLDEN_DUMP");
    const char* compare = std::getenv("KAVEL_GOLDEN_COMPARE");
    if (dump == nullptr && compare == nullptr) GTEST_SKIP() << "no dump to write or compare";
    const std::vector<Case> list = cases();
    double worst = 0.0;
    for (std::size_t k = 0; k < list.size(); ++k)
    {
        const auto out = render(list[k]);
        std::vector<float> flat;
        for (const auto& channel : out)
            flat.insert(flat.end(), channel.begin(), channel.end());
        if (dump != nullptr)
        {
            std::ofstream file(dumpFile(dump, k), std::ios::binary);
            file.write(reinterpret_cast<const char*>(flat.data()),
                       std::streamsize(flat.size() * sizeof(float)));
            ASSERT_TRUE(file.good());
            continue;
        }
        std::ifstream file(dumpFile(compare, k), std::ios::binary);
        std::vector<float> before(flat.size());
        file.read(reinterpret_cast<char*>(before.data()),
                  std::streamsize(before.size() * sizeof(float)));
        ASSERT_TRUE(file.good() && file.peek() == EOF)
            << "no dump of the same length for case " << k;
        double caseWorst = 0.0;
        for (std::size_t i = 0; i < flat.size(); ++i)
            caseWorst = std::max(caseWorst, std::abs(double(flat[i]) - double(before[i])));
        EXPECT_LE(caseWorst, 1e-6) << "case " << k;
        worst = std::max(worst, caseWorst);
    }
    std::printf("largest difference from the dump: %.3g\n", worst);
}

} // namespace
} // namespace kavel
