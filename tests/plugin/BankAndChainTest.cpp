// Slots, undo, audition, snapshots and the chain text.

#include "ProcessorHarness.h"

#include "plugin/ChainText.h"
#include "ui/model/Catalogue.h"

#include <gtest/gtest.h>

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
};

// Change messages arrive asynchronously on the message thread.
void deliverMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// Empties every lane of a copy of `from`, then paints one mute over 48 ticks from tick 0, so tests
// get a valid pattern that differs from the bank's own.
kavel::Pattern someOtherPattern(const kavel::Pattern& from)
{
    kavel::Pattern p = from;
    p.erase(0, kavel::patternTicks, kavel::laneMaskAll);
    p.paint(0, 48, kavel::Mode::mute, 0);
    return p;
}
} // namespace

TEST(Bank, StartsWithTheDefaultBankAndChain)
{
    KavelProcessor p;
    EXPECT_EQ(p.bank(), kavel::defaultBank());
    EXPECT_EQ(p.chainText(), "1x1,2x1");
    // The one snapshot is the published one, which exists before any block has run.
    EXPECT_EQ(p.ownedSnapshots(), 1u);
}

TEST(Bank, UndoAndRedoRestorePublishAndBroadcast)
{
    KavelProcessor p;
    ChangeCounter changes;
    p.addChangeListener(&changes);
    const kavel::Pattern original = p.bank()[2];
    const kavel::Pattern edited = someOtherPattern(original);

    p.setPattern(2, edited, true);
    deliverMessages();
    EXPECT_EQ(p.bank()[2], edited);
    EXPECT_TRUE(p.undoManager().canUndo());
    const int afterEdit = changes.count;
    // JUCE may merge several change messages into one callback, so the tests ask for at least one
    // more call, not for an exact number.
    EXPECT_GE(afterEdit, 1);

    ASSERT_TRUE(p.undoManager().undo());
    deliverMessages();
    EXPECT_EQ(p.bank()[2], original);
    EXPECT_GT(changes.count, afterEdit);
    EXPECT_TRUE(p.undoManager().canRedo());

    ASSERT_TRUE(p.undoManager().redo());
    // Read without deliverMessages(): the bank itself changes inside redo(), and only the notice
    // to listeners is late.
    EXPECT_EQ(p.bank()[2], edited);

    // The same pattern again adds no step; bad slots are ignored.
    p.setPattern(2, edited, true);
    // Slots run from 0 to 11, so -1 and 12 are the nearest values outside.
    p.setPattern(-1, original, true);
    p.setPattern(12, original, true);
    // One undo leads straight back to the original and leaves nothing to undo, which shows that
    // none of the three calls above added a step.
    ASSERT_TRUE(p.undoManager().undo());
    EXPECT_EQ(p.bank()[2], original);
    EXPECT_FALSE(p.undoManager().canUndo());
    p.removeChangeListener(&changes);
}

TEST(Bank, HistoryKeepsTheLatestThirtyChanges)
{
    KavelProcessor p;
    kavel::Pattern pattern = p.bank()[0];
    for (int k = 0; k < 40; ++k)
    {
        // The values run from 4 to 43. Setting an equal pattern adds no step, so a repeat would
        // falsify the count.
        pattern.setQuarterBeats(4 + k); // a different pattern every time
        p.setPattern(0, pattern, true);
    }
    int undos = 0;
    // undo() returns false once the history is empty, which ends the loop.
    while (p.undoManager().undo())
        ++undos;
    EXPECT_EQ(undos, 30);
}

TEST(Bank, AuditionPlaysWithoutChangingTheBank)
{
    KavelProcessor p;
    // A copy taken beforehand, to show later that the auditioned pattern was not written into the
    // bank.
    const auto bank = p.bank();
    const std::string text = kavel::factoryPatterns()[30].text;
    // Text that does not parse and a slot out of range are both refused; the first leaves no slot
    // auditioning.
    EXPECT_FALSE(p.audition(3, "not a pattern"));
    EXPECT_EQ(p.auditioningSlot(), -1);
    EXPECT_FALSE(p.audition(12, juce::String(text)));
    EXPECT_TRUE(p.audition(3, juce::String(text)));
    EXPECT_EQ(p.auditioningSlot(), 3);
    EXPECT_EQ(p.bank(), bank);

    // Any pattern change ends the audition.
    p.setPattern(7, someOtherPattern(p.bank()[7]), false);
    // Slot 7 was changed while slot 3 was auditioning, so an edit to another slot ends it as well.
    EXPECT_EQ(p.auditioningSlot(), -1);
    EXPECT_TRUE(p.audition(3, juce::String(text)));
    EXPECT_TRUE(p.audition(3, ""));
    EXPECT_EQ(p.auditioningSlot(), -1);
}

TEST(Bank, SnapshotsAreFreedOnceTheAudioThreadMovedOn)
{
    kavel_test::Rig rig;
    auto input = kavel_test::sine(256, rig.sampleRate);
    for (int k = 0; k < 5; ++k)
        rig.processor.setPattern(1, someOtherPattern(rig.processor.bank()[k]), false);
    // No block has run, so nothing is in use: only the published one stays.
    EXPECT_EQ(rig.processor.ownedSnapshots(), 1u);
    // One block makes the audio thread take up the published snapshot. The next setPattern() then
    // publishes a second one while the first must stay alive.
    rig.run(input, 256);
    rig.processor.setPattern(1, kavel::Pattern{}, false);
    // The one the audio thread holds and the new one.
    EXPECT_EQ(rig.processor.ownedSnapshots(), 2u);
    // This block moves the audio thread to the new snapshot, and only then may collectSnapshots()
    // free the old one. In the loop above the count fell to 1 without that call, so setPattern()
    // frees unused snapshots too.
    rig.run(input, 256);
    rig.processor.collectSnapshots();
    EXPECT_EQ(rig.processor.ownedSnapshots(), 1u);
}

TEST(Bank, SelectSlotSetsTheParameterAndClamps)
{
    kavel_test::Rig rig;
    struct Case
    {
        int slot;
        float parameter;
    };
    // The parameter counts from 1: slot 4 gives 5, while -3 and 40 are held to slots 0 and 11 and
    // give 1 and 12.
    for (const auto& c : {Case{4, 5.0f}, Case{-3, 1.0f}, Case{11, 12.0f}, Case{40, 12.0f}})
    {
        rig.processor.selectSlot(c.slot);
        EXPECT_FLOAT_EQ(kavel_test::getParam(rig.processor, "pattern"), c.parameter);
        EXPECT_EQ(rig.processor.shownSlotNow(), c.slot);
    }
    rig.head.playing = true;
    // With this value a MIDI note waits for the next bar line, as BarStartTest.cpp shows; a slot
    // chosen through selectSlot() must already play in the next block.
    kavel_test::setParam(rig.processor, "triggerSync", 5);
    rig.processor.selectSlot(6);
    rig.run(kavel_test::silence(64), 64);
    // Switched at once despite trigger sync.
    EXPECT_EQ(rig.processor.shownSlotNow(), 6);
    EXPECT_EQ(rig.processor.engine(0).playheadSlot(), 6);
}

TEST(ChainText, NormalisesTokens)
{
    struct Case
    {
        const char* text;
        const char* normal;
    };
    // Bars are held to 1 to 16, so 40 becomes 16 and both 0 and a missing number become 1. A slot
    // that is not a number reads as 0 and is kept, while 13, an overlong number and a token
    // without "x" are dropped.
    const Case cases[] = {
        {" 3x2, 5x40,13x1,2", "3x2,5x16"},
        {"1x1,2x1", "1x1,2x1"},
        {"0x3", "0x3"},
        {"4x0", "4x1"},
        {"ax2", "0x2"},
        {"7x", "7x1"},
        {"", ""},
        {"12x16,x,,", "12x16,0x1"},
        {"99999999999999999x5", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chain::normalise(c.text), c.normal) << c.text;

    std::string twenty;
    for (int k = 0; k < 20; ++k)
        twenty += (k ? "," : "") + std::to_string(k % 12 + 1) + "x1";
    // Only the first 16 steps are kept, hence 15 commas. The last has k = 15, and 15 % 12 + 1 = 4
    // gives "4x1".
    const std::string kept = chain::normalise(twenty);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), ','), 15);
    EXPECT_TRUE(kept.ends_with(",4x1"));
}

TEST(ChainText, ParsesStoredTextIntoPackedSteps)
{
    const auto steps = chain::parse("3x2,0x1,12x16");
    ASSERT_EQ(steps.length, 3);
    // A step packs the slot above the low eight bits and the bars into them: 3x2 is 3 * 256 + 2 =
    // 770. The slot keeps its count from 1, as in the text.
    EXPECT_EQ(steps.entries[0], (3 << 8) | 2);
    EXPECT_EQ(chain::slotOf(steps.entries[1]), 0);
    EXPECT_EQ(chain::barsOf(steps.entries[2]), 16);
    // parse() raises 0 bars to 1 by itself, so stored text that never went through normalise()
    // still gives steps of at least one bar.
    EXPECT_EQ(chain::barsOf(chain::parse("5x0").entries[0]), 1);
    EXPECT_EQ(chain::parse("").length, 0);
    EXPECT_EQ(
        chain::parse("1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1").length,
        16);
}

TEST(ChainText, SetChainStoresTheNormalForm)
{
    KavelProcessor p;
    // The same text as the first case of NormalisesTokens, here sent through the processor:
    // chainText() gives back the normal form, not what was passed in.
    p.setChain(" 3x2, 5x40,13x1,2");
    EXPECT_EQ(p.chainText(), "3x2,5x16");
}
