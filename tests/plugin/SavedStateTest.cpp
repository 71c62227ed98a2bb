// The saved state: the exact byte form, round trips, and bad blobs that must
// leave the current state alone.

#include "ProcessorHarness.h"
#include "plugin/ProductConfig.h"

#include "ui/model/Catalogue.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
using kavel_test::getParam;
using kavel_test::setParam;

// A text that does not parse fails the running test without stopping it: the empty pattern takes
// its place, so the later expectations still run and report.
kavel::Pattern patternFromText(const char* text)
{
    auto p = kavel::Pattern::fromText(text);
    EXPECT_TRUE(p.has_value()) << text;
    return p.value_or(kavel::Pattern{});
}

juce::MemoryBlock saved(KavelProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

// Builds a blob in the layout the first test checks: magic, text length, UTF-8 text, one zero
// byte. storedLengthDelta shifts just the length that is written down, while the text goes out
// whole, so a caller can make the two disagree.
juce::MemoryBlock wrap(const juce::String& xml, int storedLengthDelta = 0)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    // writeInt stores the low byte first, so this number comes out as the bytes 56 43 32 21 in
    // hex, the "VC2!" that a save begins with.
    out.writeInt(0x21324356);
    const auto utf8 = xml.toUTF8();
    const int length = int(std::strlen(utf8));
    out.writeInt(length + storedLengthDelta);
    out.write(utf8, size_t(length));
    out.writeByte(0);
    return block;
}

// The slots are compared by their text form, the form a save writes, and the index in the list is
// the slot number.
std::vector<std::string> bankTexts(const KavelProcessor& p)
{
    std::vector<std::string> texts;
    for (int slot = 0; slot < 12; ++slot)
        texts.push_back(p.bank()[slot].toText());
    return texts;
}

// A processor whose state differs from the defaults everywhere it can.
void changeEverything(KavelProcessor& p)
{
    p.setPattern(3, patternFromText(kavel::factoryPatterns()[40].text), false);
    p.setPattern(11, kavel::Pattern{}, false);
    p.setChain("3x2,0x1,12x4");
    setParam(p, "pattern", 7);
    setParam(p, "mix", 42.5f);
    setParam(p, "smooth", 9.3f);
    setParam(p, "midiSelect", 0);
    setParam(p, "triggerSync", 3);
    setParam(p, "keyHeld", 1);
    setParam(p, "bandSplit", 777);
    setParam(p, "hitRestart", 2);
    setParam(p, "repeatRefresh", 5);
}

// What a load can change, gathered so that one comparison covers it. The defaulted operator
// compares the floats exactly, with no tolerance, so a parameter that drifts even slightly in a
// round trip counts as a difference.
struct Snapshot
{
    std::vector<std::string> patterns;
    juce::String chain;
    std::vector<float> values;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(KavelProcessor& p)
{
    Snapshot s{bankTexts(p), p.chainText(), {}};
    for (const char* id : KavelParams::ids)
        s.values.push_back(getParam(p, id));
    return s;
}
} // namespace

TEST(SavedState, ByteFormIsMagicLengthXmlAndZero)
{
    KavelProcessor p;
    const auto block = saved(p);
    const auto* bytes = static_cast<const char*>(block.getData());
    // Magic and length take 8 bytes and the closing zero one, so more than 9 means there is some
    // text. The assertion stops the test before shorter data is indexed.
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(std::string(bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt(bytes + 4);
    // With 500 bytes of text the block is 8 + 500 + 1 = 509 bytes: the closing zero lies outside
    // the stored length.
    EXPECT_EQ(block.getSize(), 8u + length + 1u);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);
    const juce::String text = juce::String::fromUTF8(bytes + 8, int(length));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<OrvoKavel"))
        << text.substring(0, 60);

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("chain"), "1x1,2x1");
    // The product's version, which a test ties to the VERSION file.
    EXPECT_EQ(xml->getStringAttribute("pluginVersion"), juce::String(kavelProductConfig().version));
    EXPECT_EQ(xml->getNumChildElements(), 15);
    EXPECT_EQ(xml->getChildElement(0)->getTagName(), "PARAM");
    const auto* patterns = xml->getChildElement(14);
    ASSERT_EQ(patterns->getTagName(), "Patterns");
    ASSERT_EQ(patterns->getNumChildElements(), 12);
    for (int slot = 0; slot < 12; ++slot)
    {
        EXPECT_EQ(patterns->getChildElement(slot)->getTagName(), "Slot");
        EXPECT_EQ(patterns->getChildElement(slot)->getStringAttribute("text").toStdString(),
                  p.bank()[slot].toText());
    }
}

TEST(SavedState, RoundTripRestoresPatternsChainAndParameters)
{
    KavelProcessor source;
    changeEverything(source);
    const Snapshot before = snapshotOf(source);
    const auto block = saved(source);

    KavelProcessor target;
    // Without this check the test could pass on a load that does nothing, if a fresh processor
    // already matched the source.
    ASSERT_NE(snapshotOf(target), before);
    target.setStateInformation(block.getData(), int(block.getSize()));
    EXPECT_EQ(snapshotOf(target), before);
    // Saving again gives the same bytes.
    EXPECT_EQ(saved(target), block);
}

TEST(SavedState, UnreadableBlobsChangeNothing)
{
    KavelProcessor source;
    changeEverything(source);
    const auto good = saved(source);
    const auto* goodBytes = static_cast<const char*>(good.getData());

    std::vector<std::pair<const char*, juce::MemoryBlock>> blobs;
    blobs.push_back({"empty", juce::MemoryBlock()});
    blobs.push_back({"eight bytes", juce::MemoryBlock(goodBytes, 8)});
    // The stored length still names the whole text, so it reaches past the half that is left.
    blobs.push_back({"truncated xml", juce::MemoryBlock(goodBytes, good.getSize() / 2)});
    juce::MemoryBlock badMagic(good);
    static_cast<char*>(badMagic.getData())[0] = 'X';
    blobs.push_back({"wrong magic", badMagic});
    // The text is 12 bytes long, so the delta stores 12 - 12 = 0; the next blob stores 12 - 100 =
    // -88.
    blobs.push_back({"length zero", wrap("<OrvoKavel/>", -12)});
    blobs.push_back({"negative length", wrap("<OrvoKavel/>", -100)});
    blobs.push_back({"not xml", wrap("this is not a state")});
    // Well-formed XML, refused for the name of its root. Its chain differs from the target's, so
    // reading it all the same would show in the snapshot.
    blobs.push_back({"other root", wrap("<SomethingElse chain=\"5x1\"/>")});
    // Text that is not well-formed UTF-8, byte for byte.
    const auto rawText = [](std::string_view text)
    {
        // Writes the bytes as given, with no juce::String in between and without the zero byte
        // that wrap adds, so the block ends on the last byte of the text.
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        out.writeInt(0x21324356);
        out.writeInt(int(text.size()));
        out.write(text.data(), text.size());
        return block;
    };
    // The framework's strings read such text past its end.
    blobs.push_back({"a character cut at the end", rawText("<OrvoKavel chain=\"\xf4")});
    // An overlong form of '-' in a tag name: the framework's strings keep it,
    // and its XML reader reads what a save writes of it differently.
    blobs.push_back(
        {"an overlong character", rawText("<OrvoKavel chain=\"5x1\"><\xc0\xad/></OrvoKavel>")});
    // The three bytes decode to 0xD800, the first of the surrogates, which UTF-8 does not allow as
    // characters.
    blobs.push_back(
        {"an encoded surrogate", rawText("<OrvoKavel chain=\"\xed\xa0\x80\"></OrvoKavel>")});
    juce::Random random(17);
    juce::MemoryBlock noise(4096);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    blobs.push_back({"noise", noise});
    // The first 8 bytes are a good header, so the magic passes and the length decides. The data
    // grows to 8 + 4096 + 4194304 = 4198408 bytes, far short of the 2147483647 stored as its
    // length. That is also the largest 32-bit int, so adding the header's size to it in that type
    // would overflow.
    juce::MemoryBlock oversized(goodBytes, 8);
    oversized.append(noise.getData(), noise.getSize());
    oversized.setSize(oversized.getSize() + (1 << 22), true);
    *reinterpret_cast<std::int32_t*>(static_cast<char*>(oversized.getData()) + 4) = 0x7fffffff;
    blobs.push_back({"oversized, length beyond the data", oversized});

    KavelProcessor target;
    changeEverything(target);
    // The last argument leaves a step to undo. A load that is accepted clears the undo history, so
    // the canUndo check in the loop shows that a refused one leaves the history alone too.
    target.setPattern(0, kavel::Pattern{}, true);
    const Snapshot before = snapshotOf(target);
    for (const auto& [name, blob] : blobs)
    {
        SCOPED_TRACE(name);
        target.setStateInformation(blob.getData(), int(blob.getSize()));
        EXPECT_EQ(snapshotOf(target), before);
        EXPECT_TRUE(target.undoManager().canUndo());
    }
}

TEST(SavedState, ADamagedStateIsSavedWholeAndLoadsTheSameAgain)
{
    // An attribute written twice in one tag (the last counts, as in a save)
    // and every other parameter left out (each takes its default).
    const auto block = wrap("<OrvoKavel><PARAM id=\"midiSelect\" value=\"1\" id=\"mix\" "
                            "value=\"40\"/></OrvoKavel>");
    KavelProcessor p;
    // Moved off its default first, so the 1 read below must come from the load.
    setParam(p, "pattern", 9);
    p.setStateInformation(block.getData(), int(block.getSize()));
    EXPECT_FLOAT_EQ(getParam(p, "mix"), 40.0f);
    EXPECT_FLOAT_EQ(getParam(p, "pattern"), 1.0f);

    const auto first = saved(p);
    p.setStateInformation(first.getData(), int(first.getSize()));
    EXPECT_TRUE(saved(p) == first);
}

// Children fill the bank by position, whatever their tag, as the Other element landing in slot 3
// shows. Unreadable or missing text gives an empty slot, and the slots past the end of the list
// are emptied as well.
TEST(SavedState, PartialStatesFillInWhatIsMissing)
{
    // Root in lower case, no chain, five slots of which one is unreadable.
    const juce::String xml = "<orvokavel><PARAM id=\"mix\" value=\"25\"/><Patterns>"
                             "<Slot text=\"" +
                             juce::String(kavel::factoryPatterns()[5].text) +
                             "\"/>"
                             "<Slot text=\"no pattern\"/><Slot/>"
                             "<Other text=\"" +
                             juce::String(kavel::factoryPatterns()[7].text) +
                             "\"/>"
                             "<Slot text=\"" +
                             juce::String(kavel::factoryPatterns()[8].text) +
                             "\"/>"
                             "</Patterns></orvokavel>";
    KavelProcessor p;
    // Chain, pattern and undo history are moved off their fresh state, so the expectations can
    // tell a filled-in default from a value left alone.
    p.setChain("4x4");
    setParam(p, "pattern", 9);
    p.setPattern(2, kavel::Pattern{}, true);
    const auto block = wrap(xml);
    p.setStateInformation(block.getData(), int(block.getSize()));

    EXPECT_EQ(p.chainText(), "1x1,2x1");
    EXPECT_FLOAT_EQ(getParam(p, "mix"), 25.0f);
    EXPECT_FLOAT_EQ(getParam(p, "pattern"), 1.0f); // absent: its default
    EXPECT_EQ(p.bank()[0], patternFromText(kavel::factoryPatterns()[5].text));
    EXPECT_EQ(p.bank()[1], kavel::Pattern{});
    EXPECT_EQ(p.bank()[2], kavel::Pattern{});
    EXPECT_EQ(p.bank()[3], patternFromText(kavel::factoryPatterns()[7].text));
    EXPECT_EQ(p.bank()[4], patternFromText(kavel::factoryPatterns()[8].text));
    for (int slot = 5; slot < 12; ++slot)
        EXPECT_EQ(p.bank()[slot], kavel::Pattern{}) << slot;
    EXPECT_FALSE(p.undoManager().canUndo());

    // Saving writes the root under its own name again.
    const auto again = saved(p);
    // The 9 is the 8 bytes of header plus the closing zero.
    EXPECT_TRUE(juce::String::fromUTF8(static_cast<const char*>(again.getData()) + 8,
                                       int(again.getSize()) - 9)
                    .contains("<OrvoKavel"));
}

// A missing list differs from a short one: with no Patterns element the bank is kept, while a list
// that is present but short empties the slots it does not reach.
TEST(SavedState, WithoutPatternsTheBankStays)
{
    KavelProcessor p;
    p.setPattern(6, kavel::Pattern{}, false);
    const auto bank = bankTexts(p);
    const auto block =
        wrap("<OrvoKavel chain=\"2x3\"><PARAM id=\"smooth\" value=\"12\"/></OrvoKavel>");
    p.setStateInformation(block.getData(), int(block.getSize()));
    EXPECT_EQ(bankTexts(p), bank);
    EXPECT_EQ(p.chainText(), "2x3");
    EXPECT_NEAR(getParam(p, "smooth"), 12.0f, 1e-4);
}

TEST(SavedState, OnlyTheFirstListOfSlotsCounts)
{
    // Further lists must not outlive the load: a save keeps one list, the
    // bank's, and a second load reads the same bank back.
    const juce::String first = kavel::factoryPatterns()[5].text;
    // The empty second list and the different third one tell the cases apart: if the last list
    // won, slot 0 would hold factory pattern 8 instead of 5.
    const auto block =
        wrap("<OrvoKavel><Patterns><Slot text=\"" + first +
             "\"/></Patterns><Patterns/><Patterns><Slot text=\"" +
             juce::String(kavel::factoryPatterns()[8].text) + "\"/></Patterns></OrvoKavel>");
    KavelProcessor p;
    p.setStateInformation(block.getData(), int(block.getSize()));
    EXPECT_EQ(p.bank()[0], patternFromText(first.toRawUTF8()));

    const auto once = saved(p);
    const auto xml = juce::parseXML(juce::String::fromUTF8(
        static_cast<const char*>(once.getData()) + 8, int(once.getSize()) - 9));
    ASSERT_NE(xml, nullptr);
    int lists = 0;
    for (const auto* list : xml->getChildWithTagNameIterator("Patterns"))
    {
        (void)list;
        ++lists;
    }
    EXPECT_EQ(lists, 1);

    p.setStateInformation(once.getData(), int(once.getSize()));
    EXPECT_EQ(p.bank()[0], patternFromText(first.toRawUTF8()));
    EXPECT_TRUE(saved(p) == once);
}
