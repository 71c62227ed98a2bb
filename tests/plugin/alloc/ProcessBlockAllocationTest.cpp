// processBlock on the audio thread never allocates, frees or locks: many
// blocks with slot switches by parameter and MIDI, held keys, trigger sync,
// hits, chain steps and rests, the preview, bypass and odd block sizes.

#include "../ProcessorHarness.h"
#include "AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using kavel_test::setParam;

// Keeps the guard's own check from being optimised away.
char* volatile benchmarkSink = nullptr;

struct Scenario
{
    // Reported by SCOPED_TRACE, so a failed count tells which scenario it came from.
    const char* name;
    std::function<void(KavelProcessor&, kavel_test::TestPlayHead&)> setUp;
};
} // namespace

// Each scenario gets a fresh rig, so settings do not carry over. Whatever needs the heap (rig,
// buffers, long messages) is built before the guard's scope. The counts are copied out of it, so
// the expectations run after the guard has gone.
TEST(ProcessBlockAllocation, NoneInAnyScenario)
{
    const Scenario scenarios[] = {
        {"notes with trigger sync and retrigger",
         [](KavelProcessor& p, kavel_test::TestPlayHead&)
         {
             setParam(p, "triggerSync", 1);
             setParam(p, "retrigger", 1);
             setParam(p, "keyHeld", 1);
         }},
        {"hits at once",
         [](KavelProcessor& p, kavel_test::TestPlayHead&) { setParam(p, "hitRestart", 3); }},
        {"hits on a grid",
         [](KavelProcessor& p, kavel_test::TestPlayHead&)
         {
             setParam(p, "hitRestart", 1);
             setParam(p, "triggerSync", 2);
         }},
        {"chain with rests",
         [](KavelProcessor& p, kavel_test::TestPlayHead&)
         {
             p.setChain("1x1,0x1,5x1,12x1");
             setParam(p, "chainOn", 1);
         }},
        {"preview",
         [](KavelProcessor& p, kavel_test::TestPlayHead& head)
         {
             head.playing = false;
             p.setPreview(true);
         }},
        {"play when stopped",
         [](KavelProcessor& p, kavel_test::TestPlayHead& head)
         {
             head.playing = false;
             setParam(p, "freeRun", 1);
             setParam(p, "band", 1);
             setParam(p, "resample", 2);
         }},
    };

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        kavel_test::Rig rig(48000.0, 512);
        rig.head.bpm = 174.0;
        scenario.setUp(rig.processor, rig.head);

        juce::AudioBuffer<float> storage(2, 512);
        juce::MidiBuffer midi;
        // Reserved up front and emptied with clear() for each block, so adding events does not
        // have to grow the buffer while the guard counts.
        midi.ensureSize(4096);
        std::vector<juce::uint8> sysex(300, 0x11);
        sysex.front() = 0xf0;
        sysex.back() = 0xf7;
        // A MidiMessage keeps long data on the heap, so this one is built once, before counting
        // starts.
        const auto meta = juce::MidiMessage::textMetaEvent(1, "a text longer than eight bytes");
        juce::Random random(42);
        const int sizes[] = {512, 1, 64, 480, 100, 512, 333};

        kavel_test::AudioThreadCounts counts;
        {
            kavel_test::AudioThreadGuard guard;
            // The seven sizes repeat with a period that shares no factor with the event periods
            // below, so sizes and events meet in changing pairs. With a block of one sample, all
            // event offsets come out as 0.
            for (int b = 0; b < 900; ++b)
            {
                const int n = sizes[b % 7];
                // A view on fixed storage: resizing a buffer would allocate here.
                juce::AudioBuffer<float> buffer(storage.getArrayOfWritePointers(), 2, n);
                for (int ch = 0; ch < 2; ++ch)
                {
                    float* x = buffer.getWritePointer(ch);
                    for (int i = 0; i < n; ++i)
                        x[i] = 0.1f * (random.nextFloat() - 0.5f);
                    // Far above the noise around it, which stays within 0.05 of zero.
                    if (b % 5 == 0) x[n / 2] = 0.9f; // a hit
                }
                midi.clear();
                if (b % 3 == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 36 + b % 24, 0.8f), n / 3);
                // Most of these releases miss on purpose of the arithmetic: note 45 goes on at b =
                // 9 and off at b = 24, but notes 37 and 41 are released without having been
                // pressed, and note 36 stays held until the all-notes-off.
                if (b % 4 == 0)
                    midi.addEvent(juce::MidiMessage::noteOff(1, 36 + (b + 9) % 24), n / 2);
                if (b % 97 == 0) midi.addEvent(juce::MidiMessage::allNotesOff(1), n - 1);
                // Long messages: a SysEx dump and a meta event among the notes.
                if (b % 6 == 1) midi.addEvent(sysex.data(), int(sysex.size()), n / 4);
                if (b % 13 == 2) midi.addEvent(meta, n / 5);
                // Set inside the guard, so the cost of the change itself is counted too. The
                // values step through 0, 2/11, 4/11 and so on up to 10/11, then repeat.
                if (b % 50 == 0) rig.processor.getParameters()[0]->setValue(float(b % 12) / 11.0f);
                if (b % 11 == 7)
                    rig.processor.processBlockBypassed(buffer, midi);
                else
                    rig.processor.processBlock(buffer, midi);
                // Quarter notes: 512 samples at 174 BPM advance the position by about 0.031. A
                // stopped head stays where it is.
                if (rig.head.playing) rig.head.ppq += n * rig.head.bpm / 60.0 / 48000.0;
            }
            counts = guard.counts();
        }
        EXPECT_EQ(counts.allocations, 0);
        EXPECT_EQ(counts.frees, 0);
        EXPECT_EQ(counts.locks, 0);
    }
}

// Without this check, the zeros above could also mean that the guard sees nothing.
TEST(ProcessBlockAllocation, GuardSeesAllocationsFreesAndLocks)
{
    kavel_test::AudioThreadCounts counts;
    {
        kavel_test::AudioThreadGuard guard;
        auto* block = static_cast<char*>(std::malloc(100));
        benchmarkSink = block;
        std::free(block);
        // The vector object and its elements are separate heap blocks.
        delete new std::vector<int>(10);
        juce::CriticalSection section;
        const juce::ScopedLock lock(section);
        counts = guard.counts();
    }
    EXPECT_GE(counts.allocations, 2);
    EXPECT_GE(counts.frees, 2);
    EXPECT_GE(counts.locks, 1);
}
