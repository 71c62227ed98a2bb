// Saves and loads from a host's worker thread while the message thread edits
// and the audio thread plays. Built under ThreadSanitizer by the test command
// (and under the address sanitizer with the other tests), where any unguarded
// access between the threads fails the run.

#include "plugin/KavelProcessor.h"
#include "ui/model/Catalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
std::vector<kavel::Pattern> somePatterns()
{
    std::vector<kavel::Pattern> patterns;
    for (const auto& entry : kavel::factoryPatterns())
    {
        if (auto pattern = kavel::Pattern::fromText(entry.text)) patterns.push_back(*pattern);
        if (patterns.size() == 8) break;
    }
    return patterns;
}

juce::MemoryBlock saved(KavelProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

void load(KavelProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), int(block.getSize()));
}

void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
}
} // namespace

TEST(StateThreads, HostSavesAndLoadsOnAWorkerWhileTheEditorEditsAndAudioPlays)
{
    KavelProcessor processor;
    processor.prepareToPlay(48000.0, 128);
    const auto patterns = somePatterns();
    ASSERT_GE(patterns.size(), 4u);

    std::atomic<bool> stop{false};
    std::atomic<int> hostRounds{0};
    std::thread host(
        [&]
        {
            while (!stop.load())
            {
                const auto block = saved(processor);
                load(processor, block);
                hostRounds.fetch_add(1);
            }
        });
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 128);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                buffer.clear();
                processor.processBlock(buffer, midi);
            }
        });

    for (int round = 0; round < 300; ++round)
    {
        const auto& pattern = patterns[std::size_t(round) % patterns.size()];
        processor.setPattern(round % 12, pattern, round % 2 == 0);
        processor.setChain(round % 3 == 0 ? "1x2,3x1" : "2x1");
        processor.selectSlot((round * 5) % 12);
        processor.parameters().getParameter("mix")->setValueNotifyingHost(float(round % 10) /
                                                                          10.0f);
        processor.audition(round % 12, round % 4 == 0 ? juce::String(pattern.toText()) : "");
        if (round % 7 == 0) processor.undoManager().undo();
        processor.collectSnapshots();
        pumpMessages();
    }
    stop.store(true);
    host.join();
    audio.join();
    EXPECT_GT(hostRounds.load(), 0);
}

TEST(StateThreads, AStateLoadedOnAWorkerPlaysAndSavesAtOnceAndReachesTheEditorsOnTheMessageThread)
{
    KavelProcessor source;
    const auto patterns = somePatterns();
    source.setPattern(3, patterns[1], false);
    source.setChain("4x2");
    const auto sourceState = saved(source);

    KavelProcessor processor;
    std::thread([&] { load(processor, sourceState); }).join();

    // The parameters and the chain take the load at once, as the audio does.
    EXPECT_EQ(processor.chainText(), "4x2");
    // Before the message thread has run, a save already returns the load.
    KavelProcessor check;
    load(check, saved(processor));
    EXPECT_EQ(check.bank()[3], patterns[1]);
    EXPECT_EQ(check.chainText(), "4x2");

    pumpMessages();
    EXPECT_EQ(processor.bank()[3], patterns[1]);
    EXPECT_EQ(processor.chainText(), "4x2");

    // A later edit on the message thread is kept: the load is not applied twice.
    processor.setPattern(3, patterns[2], false);
    pumpMessages();
    EXPECT_EQ(processor.bank()[3], patterns[2]);
}

TEST(StateThreads, AProcessorRemovedBeforeTheMessageThreadTakesOverALoadIsNotCalledBack)
{
    KavelProcessor source;
    const auto state = saved(source);
    auto processor = std::make_unique<KavelProcessor>();
    std::thread([&] { load(*processor, state); }).join();
    processor.reset();
    pumpMessages(); // would call into the freed processor if the update stayed queued
    SUCCEED();
}
