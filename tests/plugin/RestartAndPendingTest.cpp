// Restarting the pattern from MIDI notes (retrigger) and hits, at once or on
// the trigger sync grid, and what becomes of a pending switch when the host
// jumps, changes tempo, stops, or trigger sync changes.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using kavel_test::setParam;

constexpr double rate = 48000.0;

// With every slot empty (one bar, no blocks) the playhead is the pattern's
// beat, so it shows where the pattern was restarted.
struct Player
{
    explicit Player(kavel_test::Rig& r) : rig(r)
    {
        for (int slot = 0; slot < 12; ++slot)
            rig.processor.setPattern(slot, kavel::Pattern{}, false);
    }

    double samplesPerBeat() const { return rate * 60.0 / rig.head.bpm; }
    std::int64_t hostSample() const { return std::llround(rig.head.ppq * samplesPerBeat()); }

    // One block of n samples, with optional MIDI at offset 0 and input.
    void block(int n, const juce::MidiMessage* message = nullptr, float level = 0.0f)
    {
        juce::AudioBuffer<float> buffer(2, n);
        buffer.clear();
        juce::MidiBuffer midi;
        if (message) midi.addEvent(*message, 0);
        if (level > 0.0f) addKick(buffer, level);
        lastSample = hostSample() + n - 1;
        rig.processor.processBlock(buffer, midi);
        if (rig.head.playing) rig.head.ppq += n / samplesPerBeat();
        samplesDone += n;
    }

    // Runs n samples in blocks of at most 4096.
    void advance(std::int64_t n)
    {
        for (; n > 0; n -= 4096)
            block(int(std::min<std::int64_t>(n, 4096)));
    }

    static void addKick(juce::AudioBuffer<float>& buffer, float peak)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float v = peak * std::exp(-float(i) / float(rate * 0.02)) *
                            std::cos(float(2.0 * M_PI * 60.0 * i / rate));
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
    }

    int slot() const { return rig.processor.engine(0).playheadSlot(); }

    // The pattern's beat (0..4) at the last sample played, from the engine.
    double patternBeat() const { return rig.processor.engine(0).playheadBeats(); }

    // What it is when the pattern's beat 0 lies at `anchor` on the host's
    // beats: the engines play 8 samples late.
    double expectedBeat(double anchor) const
    {
        const double beat = double(lastSample - 8) / samplesPerBeat() - anchor;
        return beat - 4.0 * std::floor(beat / 4.0);
    }

    // Single-sample blocks until the slot changes; the number of samples run
    // before the first block that played the new slot, or -1.
    std::int64_t samplesUntilSwitch(std::int64_t expected)
    {
        const int before = slot();
        advance(std::max<std::int64_t>(0, expected - 20));
        for (std::int64_t k = std::max<std::int64_t>(0, expected - 20); k < expected + 40; ++k)
        {
            block(1);
            if (slot() != before) return k;
        }
        return -1;
    }

    kavel_test::Rig& rig;
    std::int64_t lastSample = 0;
    std::int64_t samplesDone = 0;
};

const juce::MidiMessage noteE = juce::MidiMessage::noteOn(1, 64, juce::uint8(100));
} // namespace

TEST(Restart, NotesAndHitsRestartAtOnceOrOnTheGrid)
{
    // 24000 samples a beat. The event comes in the block starting at `at`.
    struct Row
    {
        const char* name;
        bool retrigger, midiSelect;
        int sync; // triggerSync choice: 0 off, 1 1/16, 2 1/8, 3 1/4, 5 1 bar
        bool hit; // a kick instead of a note
        std::int64_t at;
        double anchor; // the host beat that becomes the pattern's beat 0
        int slot;
    };
    const double u = 1.0 / 24000.0;
    const Row rows[] = {
        {"note, no sync", true, true, 0, false, 30000, (30000 - 8) * u, 4},
        {"note on 1/16", true, true, 1, false, 30000, 1.25, 4},
        {"note on 1/4", true, true, 3, false, 30000, 2.0, 4},
        {"note a sample after a 1/4 line", true, true, 3, false, 24001, 1.0, 4},
        {"note three samples after", true, true, 3, false, 24003, 2.0, 4},
        {"note on the bar", true, true, 5, false, 30000, 4.0, 4},
        {"note without retrigger", false, true, 3, false, 30000, 0.0, 4},
        {"retrigger needs MIDI to pick patterns", true, false, 3, false, 30000, 0.0, 0},
        {"hit on 1/8", false, true, 2, true, 30000, 1.5, 0},
        {"hit on the bar", false, false, 5, true, 30000, 4.0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        kavel_test::Rig rig(rate, 4096);
        Player play(rig);
        setParam(rig.processor, "retrigger", row.retrigger ? 1.0f : 0.0f);
        setParam(rig.processor, "midiSelect", row.midiSelect ? 1.0f : 0.0f);
        setParam(rig.processor, "triggerSync", float(row.sync));
        if (row.hit) setParam(rig.processor, "hitRestart", 3);
        play.advance(row.at);
        if (row.hit)
            play.block(2000, nullptr, 0.5f);
        else
            play.block(2000, &noteE);
        play.advance(110000 - play.samplesDone);
        EXPECT_EQ(play.slot(), row.slot);
        EXPECT_NEAR(play.patternBeat(), play.expectedBeat(row.anchor), 1e-6);
    }
}

TEST(Restart, ForgottenWhenTheTransportStartsAgain)
{
    kavel_test::Rig rig(rate, 4096);
    Player play(rig);
    setParam(rig.processor, "retrigger", 1);
    play.advance(30000);
    play.block(100, &noteE);
    play.advance(1000);
    const double anchor = (30000 - 8) / 24000.0;
    EXPECT_NEAR(play.patternBeat(), play.expectedBeat(anchor), 1e-6);
    play.advance(1000); // still playing: the restart holds
    EXPECT_NEAR(play.patternBeat(), play.expectedBeat(anchor), 1e-6);
    rig.head.playing = false;
    play.block(100);
    rig.head.playing = true;
    rig.head.ppq = 10.0;
    play.block(100);
    EXPECT_NEAR(play.patternBeat(), play.expectedBeat(0.0), 1e-6);
}

TEST(PendingSwitch, IsSettledAfterJumpsTempoChangesAndSyncChanges)
{
    // A note at beat 5 with "1 bar" sync and retrigger: slot 5 is due at beat
    // 8, restarting there. At beat 6 the host or the user does something;
    // the switch comes `delay` samples later, with the pattern's beat 0 at
    // `anchor`.
    struct Row
    {
        const char* name;
        std::function<void(kavel_test::Rig&)> action;
        std::int64_t delay;
        double anchor; // NaN: not playing afterwards
    };
    const Row rows[] = {
        {"loop back to the start", [](kavel_test::Rig& r) { r.head.ppq = 0.0; }, 8, 0.0},
        {"loop back into a bar", [](kavel_test::Rig& r) { r.head.ppq = 1.5; }, 60008, 4.0},
        {"jump on into a bar", [](kavel_test::Rig& r) { r.head.ppq = 21.0; }, 72008, 24.0},
        {"jump on onto a bar line", [](kavel_test::Rig& r) { r.head.ppq = 20.0; }, 8, 20.0},
        {"slower tempo", [](kavel_test::Rig& r) { r.head.bpm = 90.0; }, 64008, 8.0},
        {"faster tempo", [](kavel_test::Rig& r) { r.head.bpm = 240.0; }, 24008, 8.0},
        {"sync turned off", [](kavel_test::Rig& r) { setParam(r.processor, "triggerSync", 0); }, 0,
         (144000 - 8) / 24000.0},
        {"sync to 1/16", [](kavel_test::Rig& r) { setParam(r.processor, "triggerSync", 1); }, 8,
         6.0},
        {"host stops", [](kavel_test::Rig& r) { r.head.playing = false; }, 0, std::nan("")},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        kavel_test::Rig rig(rate, 4096);
        Player play(rig);
        setParam(rig.processor, "retrigger", 1);
        setParam(rig.processor, "triggerSync", 5);
        play.advance(120000);
        play.block(1, &noteE);
        play.advance(144000 - play.samplesDone);
        ASSERT_EQ(play.slot(), 0);
        row.action(rig);
        EXPECT_EQ(play.samplesUntilSwitch(row.delay), row.delay);
        EXPECT_EQ(play.slot(), 4);
        if (std::isnan(row.anchor)) continue;
        play.block(300);
        EXPECT_NEAR(play.patternBeat(), play.expectedBeat(row.anchor), 1e-6);
    }
}
