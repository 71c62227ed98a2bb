/*
 * Checks the text form of a Pattern from both sides: which texts fromText accepts, and the single
 * canonical spelling toText gives for each. Tables fix known spellings, refusals and stored values
 * first. Two seeded random tests then cover what the tables miss, one starting from edited
 * patterns and the other from damaged texts. Both rest on the same rule, that reading canonical
 * text and writing it again changes nothing.
 */
#include "ui/model/BlockTiming.h"
#include "ui/model/Pattern.h"
#include "ui/model/TextParsing.h"

#include "RandomEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavel
{
namespace
{

// A refused text becomes "<rejected>", which no expected spelling equals, so a refusal shows up as
// a plain string mismatch in the failure message.
std::string roundTrip(const std::string& text)
{
    const auto p = Pattern::fromText(text);
    return p ? p->toText() : "<rejected>";
}

TEST(PatternText, ReadsAndWritesCanonically)
{
    // Each pair is the text read and the text written. A number with t counts ticks, 12 to a step,
    // so 24t comes back as 2 while 8t has no step form and stays. Passes are sorted, so 2+1/4
    // becomes 1+2/4, and a chance that covers every pass (1+2/2 or 100) is dropped. A speed that
    // equals a named variant takes its name, as 0.5 does with tape, and an unknown variant name
    // falls back to tape.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1bar|", "1bar|"},
        {"1bar|0+8:repeat:1/16,4+8:mute:gate16", "1bar|0+8:repeat:1/16,4+8:mute:gate16"},
        {"1bar|0+8t:repeat:1/16", "1bar|0+8t:repeat:1/16"},
        {"1bar|0+24t:repeat:1/16", "1bar|0+2:repeat:1/16"},
        {"1bar|0+16:half:0.5", "1bar|0+16:half:tape"},
        {"1bar|0+16:half:0.5-k", "1bar|0+16:half:keep"},
        {"1bar|0+16:half:tape-k", "1bar|0+16:half:keep"},
        {"1bar|0+16:half:1.25-k", "1bar|0+16:half:1.25-k"},
        {"1bar|0+16:half:quarter-k", "1bar|0+16:half:quarter-k"},
        {"1bar|0+16:half:0.375", "1bar|0+16:half:0.375"},
        {"1bar|0+16:half:2", "1bar|0+16:half:double"},
        {"1bar|0+16:half:0.05", "1bar|0+16:half:0.05"},
        {"1bar|0+16:half:wobble", "1bar|0+16:half:tape"},
        {"1bar|8+4:repeat:1/8?8/8", "1bar|8+4:repeat:1/8?8/8"},
        {"1bar|8+4:repeat:1/8?2+1/4", "1bar|8+4:repeat:1/8?1+2/4"},
        {"1bar|8+4:repeat:1/8?1+2/2", "1bar|8+4:repeat:1/8"},
        {"1bar|8+4:repeat:1/8?100", "1bar|8+4:repeat:1/8"},
        {"1bar|0+16:filter:lpdown%50", "1bar|0+16:filter:lpdown%50"},
        {"1bar|0+16:filter:lpdown%50?25", "1bar|0+16:filter:lpdown%50?25"},
        {"1bar|0+16:repeat:1/16-r1/4", "1bar|0+16:repeat:1/16-r1/4"},
        {"1bar|0+16:reverse:normal-r1", "1bar|0+16:reverse:normal"},
        {"4beats|", "1bar|"},
        {"6.5beats|", "6.5beats|"},
        {"6.5 beats|", "6.5beats|"},
        {"3.25beats|", "3.25beats|"},
        {"1bar|0+1:stop:wild", "1bar|0+1:stop:tape"},
        {"2bars|8+4:repeat:1/8,8+8:filter:hpup,12+2:repeat:1/16,14+1:repeat:1/32,15+1:repeat:1/64",
         "2bars|8+4:repeat:1/8,8+8:filter:hpup,12+2:repeat:1/16,14+1:repeat:1/32,15+1:repeat:1/"
         "64"},
        {"half|0+4:custom:0~0/192~96#half-g16", "half|0+4:custom:0~0/192~96#half-g16"},
        {"1bar|0+4:custom:0~0/192~96#repeat-r1/2", "1bar|0+4:custom:0~0/192~96#repeat-r1/2"},
        {"1bar|0+4:filterdrawn:0~0/192~96", "1bar|0+4:filterdrawn:0~0/192~96#lpdown"},
        {"1bar|0+4:drawn:0~0/192~96#gate16", "1bar|0+4:drawn:0~0/192~96#gate16"},
        {"1bar|0+4:repeat:1/16;half|0+2:mute:silent", "1bar|0+4:repeat:1/16;half|0+2:mute:silent"},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(roundTrip(text), written) << text;
}

TEST(PatternText, RejectsMalformedTexts)
{
    // Entries are mostly one step away from a readable text, so each pins one limit. In one bar,
    // 0+17 ends a step too late and 0+193t a tick too late. The two repeats 0+8 and 4+8 overlap on
    // one lane, whereas the table above accepts a repeat and a mute that overlap in the same way.
    const std::vector<std::string> rejected{
        "",
        "1bar",
        "1bar|,",
        "1bar|0+4:repeat:1/16,",
        "bar|",
        "2 bars|",
        "xbeats|",
        "0beats|",
        "1bar|0+16:normal:",
        "1bar|0+16:Repeat:1/16",
        "1bar|0+16:wobble:1/16",
        "1bar|0+17:repeat:1/16",
        "1bar|16+1:repeat:1/16",
        "1bar|0+0:repeat:1/16",
        "1bar|0+193t:repeat:1/16",
        "1bar|0+8:repeat:1/16,4+8:repeat:1/8",
        "1bar|0+8:repeat",
        "1bar|0+8:repeat:1/16:x",
        "1bar|0:repeat:1/16",
        "1bar|0+1+2:repeat:1/16",
        "1bar|-1+2:repeat:1/16",
        "1bar| 0+2:repeat:1/16",
        "1bar|0+2 :repeat:1/16",
        "1bar|0+0001:repeat:1/16",
        "1bar|0+8:repeat:1/16?0",
        "1bar|0+8:repeat:1/16?101",
        "1bar|0+8:repeat:1/16?9/8",
        "1bar|0+8:repeat:1/16?1/1",
        "1bar|0+8:repeat:1/16?0/4",
        "1bar|0+8:repeat:1/16?1+/4",
        "1bar|0+8:repeat:1/16?1/17",
        "1bar|0+8:repeat:1/16?",
        "1bar|0+16:repeat:1/16%50",
        "1bar|0+16:filter:lpdown%0",
        "1bar|0+16:filter:lpdown%101",
        "1bar|0+16:repeat:1/16-r1/3",
        "1bar|0+16:repeat:1/16-r",
        "1bar|0+16:half:0.04",
        "1bar|0+16:half:3.5",
        "1bar|0+16:half:0.000001",
        "1bar|0+4:custom:0~0/192~0!5@96",
        "1bar|0+4:custom:96~0/48~0",
        "1bar|0+4:drawn:0~0~/192~0",
        "1bar|0+4:custom:0~0/192~96-r1/3",
        "1bar|;1bar|;1bar|;1bar|;1bar|",
        "1bar|;",
        "1bar|0+4:repeat:1/16;1bar",
    };
    for (const std::string& text : rejected)
        EXPECT_FALSE(Pattern::fromText(text).has_value()) << text;

    // The 97 one-tick blocks sit at ticks 0, 2, up to 192. Four bars hold 768 ticks, so neither
    // the pattern's end nor an overlap explains the refusal.
    std::string tooMany = "4bars|";
    for (int i = 0; i < 97; ++i)
        tooMany += (i ? "," : "") + std::to_string(i * 2) + "t+1t:" + (i < 96 ? "repeat" : "mute") +
                   ":1/16";
    EXPECT_FALSE(Pattern::fromText(tooMany).has_value());
}

TEST(PatternText, ReadValuesMatchTheText)
{
    const auto p = Pattern::fromText("1bar|0+8t:repeat:1/16-r1/4?2+4/4,1+2:filter:lp%40?37");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->blockCount, 2);
    // The t suffix keeps the 8 as ticks; without it the length would be 8 * 12 = 96.
    EXPECT_EQ(p->blocks[0].length, 8);
    EXPECT_EQ(p->blocks[0].refresh, 4);
    // A pass mask keeps the cycle length in the upper 16 bits and one bit per pass below. Passes 2
    // and 4 of 4 set bits 1 and 3, giving 0b1010. A plain percentage, like the 37 of the next
    // block, is stored as it is.
    EXPECT_EQ(p->blocks[0].chance, (4 << 16) | 0b1010);
    EXPECT_EQ(p->blocks[1].wet, 40);
    EXPECT_EQ(p->blocks[1].chance, 37);

    const auto free = Pattern::fromText("6.5beats|");
    ASSERT_TRUE(free);
    // Free lengths are counted in quarter beats, so 6.5 * 4 = 26.
    EXPECT_EQ(free->quarterBeats, 26);

    const auto layered = Pattern::fromText("1bar|;half|0+1:reverse:half;2bars|");
    ASSERT_TRUE(layered);
    // Three layers are written but the vector holds two, because the first layer is the Pattern
    // itself. layer(1) is therefore the text after the first semicolon.
    ASSERT_EQ(layered->layers.size(), 2u);
    EXPECT_EQ(layered->layer(1).blocks[0].variant, 1);
    EXPECT_EQ(layered->layer(2).length, Length::twoBars);
}

TEST(PatternText, LengthsTypedByUsers)
{
    // Results are in quarter beats and a bare number means bars, so 2 gives 2 * 16 = 32. Small
    // lengths rise to one beat: 0.1 bar would be 1.6 but gives 4. Long ones stop at 128, while
    // zero and division by zero are refused.
    const std::vector<std::pair<std::string, std::optional<int>>> cases{
        {"3/4 bar", 12},     {"6.5 beats", 26},
        {"2", 32},           {"0.1", 4},
        {"1 Bar", 16},       {"7b", 28},
        {"100 bars", 128},   {"1/0", std::nullopt},
        {"x", std::nullopt}, {"3 furlongs", std::nullopt},
        {"0", std::nullopt}, {"", std::nullopt},
        {"1.5.5beats", 6},
    };
    for (const auto& [text, quarters] : cases)
        EXPECT_EQ(quarterBeatsFromText(text), quarters) << text;

    Pattern p;
    p.length = Length::twoBars;
    p.setQuarterBeats(26);
    EXPECT_EQ(p.quarterBeats, 26);
    EXPECT_EQ(p.lengthText(), "6.5beats");
    // 64 quarter beats are exactly four bars, so the named length takes over and quarterBeats
    // returns to 0, the value that marks a named length.
    p.setQuarterBeats(64);
    EXPECT_EQ(p.quarterBeats, 0);
    EXPECT_EQ(p.length, Length::fourBars);
    p.setQuarterBeats(1000);
    EXPECT_EQ(p.quarterBeats, 128);
    p.setQuarterBeats(-3);
    EXPECT_EQ(p.lengthText(), "1beats");
    // A refused text must leave the length alone, so the 4 set by the clamped -3 is still there.
    EXPECT_FALSE(p.setLengthText("beats"));
    EXPECT_EQ(p.quarterBeats, 4);
}

TEST(PatternText, SmallReaders)
{
    // Leading zeros are fine, but at most three digits are read, and a sign or a space refuses the
    // whole text.
    EXPECT_EQ(parseSmallInt("007"), 7);
    for (const char* bad : {"", "-1", "+1", " 1", "1 ", "1000", "1a"})
        EXPECT_EQ(parseSmallInt(bad), std::nullopt) << bad;
    EXPECT_EQ(parseTicks("4"), 48);
    EXPECT_EQ(parseTicks("5t"), 5);
    EXPECT_EQ(parseTicks("t"), std::nullopt);
    EXPECT_EQ(ticksText(24), "2");
    EXPECT_EQ(ticksText(25), "25t");
    // Splitting an empty text gives one empty piece, not none, and separators at the ends give
    // empty pieces too.
    EXPECT_EQ(split("", ',').size(), 1u);
    EXPECT_EQ(split(",a,", ','), (std::vector<std::string>{"", "a", ""}));
}

// Curves whose text keeps all they carry: at most one tag.
bool textHoldsEveryTag(const Pattern& p)
{
    for (int i = 0; i < p.blockCount; ++i)
    {
        const Block& b = p.blocks[std::size_t(i)];
        if (!isCurveMode(b.mode)) continue;
        const Curve& c = p.curveOf(b);
        // Mode, keep and glide count as one tag because they are written together, as in
        // #half-g16-k. A glide of 1 is the neutral value and adds nothing.
        const int tags =
            (c.tone != 0) + (c.modeTag != 0 || c.keep != 0 || c.glide != 1) + (c.volumeTag != 0);
        if (tags > 1) return false;
        // A curve that differs from its normalised form would come back changed, so comparing it
        // for equality would fail without a reading error.
        if (!(c == normalisedCurve(c, b.mode))) return false;
    }
    return true;
}

// Edits pile up on one pattern per seed, and every tenth step is checked, which makes 900 texts in
// all. The text must survive in each of them; the patterns are compared just where the text can
// hold everything they carry.
TEST(PatternText, EveryReachablePatternRoundTrips)
{
    int compared = 0;
    for (unsigned seed = 1; seed <= 30; ++seed)
    {
        std::mt19937 rng(seed);
        Pattern p;
        for (int step = 0; step < 300; ++step)
        {
            testing::randomEdit(p, rng);
            if (step % 10 != 0) continue;
            const std::string text = p.toText();
            const auto read = Pattern::fromText(text);
            ASSERT_TRUE(read) << text;
            ASSERT_EQ(read->toText(), text);
            if (textHoldsEveryTag(p))
            {
                EXPECT_EQ(*read, p) << text;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100); // the equality check must not be vacuous
}

TEST(PatternText, MutatedTextsNeverCrashAndReadBackCanonically)
{
    std::vector<std::string> seeds{
        "2bars|8+4:repeat:1/8,8+8:filter:hpup,12+2:repeat:1/16,14+1:repeat:1/32,15+1:repeat:1/64",
        "1bar|0+16:half:1.25-k?3+4/4,0+4:custom:0~0/96~96~-30/96~0/192~0@96!2.5#half-g16-k",
        "6.5beats|0+5t:filter:crush4%40?50,1+2:repeat:1/16-r1/8;half|0+2:mute:gate16",
        "1bar|0+4:drawn:0~0/192~96#gate16,4+4:filterdrawn:0~192/192~0#wob8",
    };
    std::mt19937 rng(99);
    // One wide range serves every draw, and each use cuts it down with a remainder.
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    const std::string alphabet = "0123456789|,:;+t?/%-~@!#.krgabx ";
    int accepted = 0;
    for (int i = 0; i < 6000; ++i)
    {
        std::string text = seeds[std::size_t(i) % seeds.size()];
        // Makes one to three edits, and stops early once the text is empty, since the remainder by
        // text.size() below would then divide by zero.
        for (int edits = 1 + pick(rng) % 3; edits > 0 && !text.empty(); --edits)
        {
            const std::size_t at = std::size_t(pick(rng)) % text.size();
            switch (pick(rng) % 4)
            {
            case 0:
                text.resize(at);
                break;
            case 1:
                text.insert(at, text.substr(at, std::size_t(pick(rng) % 12)));
                break;
            case 2:
                // The alphabet is mostly characters the format itself uses, so many damaged texts
                // stay close to readable.
                text[at] = alphabet[std::size_t(pick(rng)) % alphabet.size()];
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        if (const auto p = Pattern::fromText(text))
        {
            ++accepted;
            const std::string canonical = p->toText();
            // If toText ever wrote something fromText refuses, roundTrip would return "<rejected>"
            // and fail here.
            EXPECT_EQ(roundTrip(canonical), canonical) << text;
        }
    }
    // Too few accepted texts would mean the loop had tested little beyond refusal.
    EXPECT_GT(accepted, 100);
}

} // namespace
} // namespace kavel
