// What reset() forgets, how a missing play head or an unusable position is
// taken, and mono processing.

#include "ProcessorHarness.h"

#include "ui/model/Catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
using kavel_test::setParam;

// 48000 * 60 / 120 = 24000 samples a beat. A row at another tempo has to work out its own figure,
// as the one held to 999 BPM does.
constexpr double u = 1.0 / 24000.0; // beats per sample at 120 BPM and 48 kHz

// patternBeat takes a cycle as four beats, so the slots must hold one-bar patterns; emptying them
// all sees to that whichever slot plays.
void emptyAllSlots(KavelProcessor& p)
{
    for (int slot = 0; slot < 12; ++slot)
        p.setPattern(slot, kavel::Pattern{}, false);
}

// The pattern's beat at the last sample the first engine played (one-bar
// patterns).
double patternBeat(const KavelProcessor& p)
{
    // Cycle 1 at beat 0.5 gives 4.5, so the result keeps growing over the bar line, where
    // playheadBeats starts again.
    return double(p.engine(0).playheadCycle()) * 4.0 + p.engine(0).playheadBeats();
}

// Plays one stereo block of silence, with the message, if given, on its first sample. The play
// head stays where it is, so a caller that needs another position sets it before the call.
void play(KavelProcessor& p, int n, const juce::MidiMessage* message = nullptr)
{
    juce::AudioBuffer<float> buffer(2, n);
    buffer.clear();
    juce::MidiBuffer midi;
    if (message) midi.addEvent(*message, 0);
    p.processBlock(buffer, midi);
}
} // namespace

TEST(Reset, ForgetsTheTransportTheRestartTheBarsAndTheBypassRing)
{
    // Each row leaves some memory behind, then plays a block after reset()
    // (or without it) and reads what tells the memory was used.
    struct Row
    {
        const char* name;
        std::function<void(kavel_test::Rig&)> before;
        std::function<double(kavel_test::Rig&)> after;
        // The two values differ in each row, and both are checked. The run without reset() proves
        // that the memory exists; otherwise the run with it could pass even if reset() did
        // nothing.
        double withReset, withoutReset;
    };
    const auto midiE = juce::MidiMessage::noteOn(1, 64, juce::uint8(100));
    const Row rows[] = {
        {"play when stopped starts again from the host's position",
         [](kavel_test::Rig& r)
         {
             // One beat of free running takes the pattern from 2.0 to 3.0, while after reset() it
             // starts at the host's 2.0 again. The last sample of a 480-sample block is number 479
             // and the engines run 8 samples late, which gives the 471 in these rows.
             r.head.playing = false;
             r.head.ppq = 2.0;
             setParam(r.processor, "freeRun", 1);
             r.run(kavel_test::silence(24000), 480);
         },
         [](kavel_test::Rig& r)
         {
             play(r.processor, 480);
             return patternBeat(r.processor);
         },
         2.0 + 471 * u, 3.0 + 471 * u},
        {"a restart is dropped",
         [&](kavel_test::Rig& r)
         {
             setParam(r.processor, "retrigger", 1);
             r.head.ppq = 1.0;
             play(r.processor, 480, &midiE); // beat 0 at host beat 1 - 8u
         },
         [](kavel_test::Rig& r)
         {
             // The restart put beat 0 at 1 - 8u. At the block's end the engines are at host beat 3
             // + 471u, so the restarted pattern has reached 3 + 471u - (1 - 8u) = 2 + 479u. With
             // the restart dropped, the pattern follows the host's beat.
             r.head.ppq = 3.0;
             play(r.processor, 480);
             return patternBeat(r.processor);
         },
         3.0 + 471 * u, 2.0 + 479 * u},
        {"jitter is no longer snapped to the prediction",
         [](kavel_test::Rig& r)
         {
             r.head.ppq = 1.0;
             play(r.processor, 480);
         },
         [](kavel_test::Rig& r)
         {
             // Carrying on snaps the position to the predicted 480 samples, and 480 + 471 = 951.
             // After reset() there is no prediction, and the position goes to the nearest whole
             // sample, 481, hence 952.
             r.head.ppq = 1.0 + 480.9 * u; // 0.9 samples after the prediction
             play(r.processor, 480);
             return patternBeat(r.processor);
         },
         1.0 + 952 * u, 1.0 + 951 * u},
        {"the chain's bar count starts afresh",
         [](kavel_test::Rig& r)
         {
             r.processor.setChain("1x1,2x1,3x1,4x1,5x1,6x1,7x1");
             setParam(r.processor, "chainOn", 1);
             r.head.numerator = 3;
             r.head.ppq = 9.5;
             play(r.processor, 240); // bar 3 of 3/4
         },
         [](kavel_test::Rig& r)
         {
             // 4/4 from 12: counting on gives bar 4, a fresh count 12 / 4.
             r.head.numerator = 4;
             r.head.ppq = 12.5;
             play(r.processor, 240);
             return double(r.processor.shownChainStepNow());
         },
         3.0, 4.0},
        {"the bypass ring is emptied",
         [](kavel_test::Rig& r) { r.run(kavel_test::sine(480, 48000.0), 480); },
         [](kavel_test::Rig& r)
         {
             // The silent block goes through bypass, so sound in its first 32 samples is what the
             // ring still held from the sine.
             auto out = r.run(kavel_test::silence(480), 480, {}, true);
             double sum = 0.0;
             for (int i = 0; i < 32; ++i)
                 sum += std::abs(out[0][std::size_t(i)]);
             return sum > 0.0 ? 1.0 : 0.0;
         },
         0.0, 1.0},
    };
    for (const auto& row : rows)
        for (const bool withReset : {true, false})
        {
            SCOPED_TRACE(std::string(row.name) + (withReset ? "" : " (no reset)"));
            kavel_test::Rig rig;
            emptyAllSlots(rig.processor);
            row.before(rig);
            if (withReset) rig.processor.reset();
            // One sample is about 4.2e-5 beats, so a tolerance of 1e-6 catches an error of a
            // single sample.
            EXPECT_NEAR(row.after(rig), withReset ? row.withReset : row.withoutReset, 1e-6);
        }
}

TEST(HostPosition, MissingOrUnusablePositionsCountAsStoppedAtZero)
{
    // With play when stopped on, a block that counts as stopped at ppq 0 and
    // 120 BPM plays from beat 0: after 480 samples the late engines are at
    // 471 samples.
    struct Row
    {
        const char* name;
        std::function<void(kavel_test::Rig&)> host;
        bool hostPlays; // the block plays without play when stopped
        // Counted within the cycle: 4e7 + 1 beats is a whole number of bars plus 1, so that row
        // expects 1.0 and the 471 samples.
        double beat;
        double bpm;
    };
    const Row rows[] = {
        {"no play head", [](kavel_test::Rig& r) { r.processor.setPlayHead(nullptr); }, false,
         471 * u, 120.0},
        {"no position", [](kavel_test::Rig& r) { r.head.hasPosition = false; }, false, 471 * u,
         120.0},
        {"no ppq", [](kavel_test::Rig& r) { r.head.reportPpq = false; }, false, 471 * u, 120.0},
        {"ppq not a number",
         [](kavel_test::Rig& r) { r.head.ppq = std::numeric_limits<double>::quiet_NaN(); }, false,
         471 * u, 120.0},
        {"ppq far beyond any song", [](kavel_test::Rig& r) { r.head.ppq = 1e15; }, false, 471 * u,
         120.0},
        {"ppq far before the start", [](kavel_test::Rig& r) { r.head.ppq = -1e9; }, false, 471 * u,
         120.0},
        {"a large but plausible ppq", [](kavel_test::Rig& r) { r.head.ppq = 4e7 + 1.0; }, true,
         1.0 + 471 * u, 120.0},
        {"tempo not a number",
         [](kavel_test::Rig& r)
         {
             // A tempo that is not a number falls back to 120 BPM, while the position beside it is
             // still used.
             r.head.ppq = 1.0;
             r.head.bpm = std::numeric_limits<double>::quiet_NaN();
         },
         true, 1.0 + 471 * u, 120.0},
        {"tempo too high", [](kavel_test::Rig& r) { r.head.bpm = 5000.0; }, true,
         471 * 999.0 / 60.0 / 48000.0, 999.0},
    };
    for (const auto& row : rows)
        for (const bool freeRun : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (freeRun ? ", play when stopped" : ""));
            kavel_test::Rig rig;
            emptyAllSlots(rig.processor);
            setParam(rig.processor, "freeRun", freeRun ? 1.0f : 0.0f);
            setParam(rig.processor, "triggerSync", 3);
            row.host(rig);
            juce::AudioBuffer<float> buffer(2, 480);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 480; ++i)
                    buffer.setSample(ch, i, 0.3f);
            juce::MidiBuffer midi;
            // On the grid or at once, the note's slot plays by the block's end.
            midi.addEvent(juce::MidiMessage::noteOn(1, 62, juce::uint8(90)), 0);
            rig.processor.processBlock(buffer, midi);
            const bool plays = row.hostPlays || freeRun;
            const auto& engine = rig.processor.engine(0);
            EXPECT_EQ(engine.playheadPlaying(), plays);
            if (plays)
            {
                EXPECT_NEAR(engine.playheadBeats(), row.beat, 1e-6);
                EXPECT_NEAR(engine.playheadBpm(), row.bpm, 1e-9);
            }
            // 62 % 12 = 2, checked whether or not the engine plays, because a note also changes
            // the slot of a stopped one.
            EXPECT_EQ(engine.playheadSlot(), 2);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 480; ++i)
                    ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
        }
}

TEST(Mono, PlaysLikeTheLeftChannelOfAStereoPair)
{
    // Mono in and out: the same as stereo with the same signal on both
    // sides, through busy patterns, MIDI switches, hits and bypass.
    const double rate = 48000.0;
    kavel_test::Rig stereo(rate, 512);
    KavelProcessor mono;
    kavel_test::TestPlayHead monoHead;
    mono.setPlayHead(&monoHead);
    mono.setPlayConfigDetails(1, 1, rate, 512);
    mono.prepareToPlay(rate, 512);
    ASSERT_EQ(mono.getTotalNumInputChannels(), 1);
    for (auto* p : {&stereo.processor, &mono})
    {
        for (int slot = 0; slot < 12; ++slot)
            p->setPattern(slot,
                          *kavel::Pattern::fromText(
                              kavel::factoryPatterns()[std::size_t(12 + 7 * slot)].text),
                          false);
        setParam(*p, "hitRestart", 2);
        setParam(*p, "triggerSync", 1);
        setParam(*p, "retrigger", 1);
    }
    auto input = kavel_test::sine(int(rate * 2), rate, 150.0);
    input[1] = input[0];
    // Adds six decaying hits, starting at samples 3000 to 88000; the last ends at 90000, inside
    // the 96000 samples.
    for (int at = 3000; at < int(rate * 2); at += 17000)
        for (int i = 0; i < 2000; ++i)
            input[0][std::size_t(at + i)] += 0.6f * std::exp(-float(i) / 300.0f);
    // Copied after the hits went into the left side, so that both sides are equal; the comparison
    // with mono rests on that.
    input[1] = input[0];

    juce::AudioBuffer<float> a(2, 480), b(1, 480);
    juce::MidiBuffer midi;
    double worst = 0.0, energy = 0.0;
    for (int at = 0, k = 0; at < int(rate * 2); at += 480, ++k)
    {
        for (int ch = 0; ch < 2; ++ch)
            a.copyFrom(ch, 0, input[std::size_t(ch)].data() + at, 480);
        b.copyFrom(0, 0, input[0].data() + at, 480);
        midi.clear();
        // Notes and bypass follow different counts, so they meet at block 166, where note 70
        // arrives in a bypassed block.
        if (k % 23 == 5)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60 + k % 12, juce::uint8(90)), 100);
        monoHead.ppq = stereo.head.ppq;
        if (k % 9 == 4)
        {
            stereo.processor.processBlockBypassed(a, midi);
            mono.processBlockBypassed(b, midi);
        }
        else
        {
            stereo.processor.processBlock(a, midi);
            mono.processBlock(b, midi);
        }
        stereo.head.ppq += 480 * u;
        for (int i = 0; i < 480; ++i)
        {
            worst = std::max(worst, double(std::abs(a.getSample(0, i) - b.getSample(0, i))));
            energy += double(b.getSample(0, i)) * b.getSample(0, i);
        }
    }
    // Silence from both processors would agree perfectly, so the output has to carry some signal
    // for the comparison to count.
    EXPECT_GT(energy, 100.0);
    EXPECT_LT(worst, 1e-6);
    // monoHead is declared after mono and so destroyed before it; detaching it keeps the processor
    // from holding a pointer to a dead object.
    mono.setPlayHead(nullptr);
}
