/*
 * Pins the built-in catalogue to tables written out by hand and checks the functions that read,
 * write and name its patterns. The first tests compare names, categories, order and texts with
 * those tables; later ones send each text through Pattern::fromText or Curve::fromText and compare
 * what toText gives back. The index into factoryPatterns() ties everything together: the tables,
 * readCatalogue() and the default bank use the same numbers, so moving an entry breaks several
 * tests at once. The last part covers describePattern(), which finds a pattern's name from its
 * content, and rhythmCurveText(), which turns a list of lengths into the text of a repeat curve.
 */
#include "ui/model/Catalogue.h"
#include "ui/model/BlockTiming.h"
#include "ui/model/Pattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kavel
{
namespace
{

// Patterns carry an explicit catalogue index because a category is not one unbroken run: the first
// twelve entries are spread over several categories, so "Kavel" holds 6 and then 28 to 37.
struct ExpectedCategory
{
    // Compared with the entry at the same position in factoryCategories(), and with the category
    // text of each pattern listed below it.
    std::string name;
    std::vector<std::pair<int, std::string>> patterns; // catalogue index, name
};

// Every category with the catalogue index and name of each of its patterns.
const std::vector<ExpectedCategory>& expectedCategories()
{
    // Built on the first call and then shared by reference. The order of the categories matters to
    // CategoriesInOrder, and index 11, the empty pattern, is left out on purpose since it belongs
    // to no category.
    static const std::vector<ExpectedCategory> categories{
        {"Half time",
         {{0, "Half time"},
          {1, "Half time, keep pitch"},
          {12, "Half time, then stop"},
          {13, "Half time into kavel"},
          {14, "Half time, fill every 4"},
          {15, "Half time on 2 and 4"},
          {16, "Half time, rewind"},
          {17, "Half time, stop, 2 bars"},
          {18, "Half time, brake into 1"},
          {19, "Muffled half time"}}},
        {"Speed",
         {{20, "Stepped slowdown"},
          {21, "Slow down, catch up"},
          {22, "Pitch steps down, half bar"},
          {23, "Pitch steps up"},
          {24, "Fifth down, then stop"},
          {25, "Slow, then fast, 2 bars"},
          {26, "Double-time build"},
          {27, "Stretched backbeats"}}},
        {"Kavel",
         {{6, "Beat repeat, roll out"},
          {28, "Tresillo repeat"},
          {29, "Offbeat kavels"},
          {30, "Gallop kavel"},
          {31, "Beat repeat 1/2, roll out"},
          {32, "Repeat 1/4, triplet end"},
          {33, "Kavel call and response"},
          {34, "Offbeat rolls 1/32"},
          {35, "1/64 buzz, offbeat 16ths"},
          {36, "Swing repeat, roll out"},
          {37, "Snap repeats on 2 and 4"}}},
        {"Builds & fills",
         {{3, "Kavel fill"},
          {9, "Kavel build"},
          {38, "Accelerating roll, 1 bar"},
          {39, "Fill every 4 bars"},
          {40, "Fill every 8 bars"},
          {41, "Rhythm roll, speeding up"},
          {42, "Accelerating roll, 2 bars"},
          {43, "Snare roll build"},
          {44, "Triplet roll build"},
          {45, "End of 2 bars fill"},
          {46, "Dotted fill into 1/16"},
          {47, "Roll and drop gap"},
          {48, "Kavel into tape stop"},
          {49, "Roll, then brake"},
          {50, "Roll into turntable stop"},
          {51, "Roll, stop, spin back"},
          {52, "Repeat, then rewind"},
          {53, "Rewind into roll"},
          {54, "Gallop into tape stop"},
          {55, "Kavel and hold, rising"}}},
        {"Tape stops & spin ups",
         {{2, "Tape stop"},
          {7, "Stop and spin back"},
          {8, "Turntable dip, 2 bars"},
          {56, "Brake, then silence"},
          {57, "Tape hiccup"},
          {58, "Tape stop every 4 bars"},
          {59, "Power-down"},
          {60, "Stop, gap, spin in"}}},
        {"Reverse",
         {{4, "Reverse swell into 1"},
          {61, "Reversed offbeats"},
          {62, "Reverse swell, then gap"},
          {63, "Reversed 16th offbeats"},
          {64, "Rewind every 4 bars"},
          {65, "Slow reverse, fading"},
          {66, "Half time, then backwards"}}},
        {"Scratch",
         {{67, "Scratch roll-up"},
          {68, "Offbeat scratches"},
          {69, "Gated scratch"},
          {70, "Scratch, then rewind"},
          {71, "Scratch into a stop"},
          {72, "Scratch on 1, fill on 4"}}},
        {"Gates",
         {{5, "Gate speed-up"},
          {73, "Trance gate into a stop"},
          {74, "Gate build, 2 bars"},
          {75, "Gate slow-down"},
          {76, "Gate, filling in"},
          {77, "Trance gate, triplet end"},
          {78, "Stabs, then swing"},
          {79, "Saw into gate"},
          {80, "Tremolo, copter end"},
          {81, "Gate chops on 2 and 4"},
          {82, "House gate, fading out"},
          {83, "Gate into tremolo"}}},
        {"Pumps & fades",
         {{84, "Pump, doubling up"},
          {85, "Pump, 1/8 on beat 4"},
          {86, "Pump into tape stop"},
          {87, "Pump, gap before 1"},
          {88, "Pump 1/8, swell on 4"},
          {89, "Fade out, rewind in"},
          {90, "Swell, roll into 1"}}},
        {"Layered",
         {{91, "Half time, trance gate"},
          {92, "Half time, sidechain pump"},
          {93, "Half time, house gate"},
          {94, "Wobble half time"},
          {95, "Gated beat repeat"},
          {96, "Roll, fading in"},
          {97, "Echo-out repeat"},
          {98, "Kavel fill, fading out"},
          {99, "Gated bar, tape stop"},
          {100, "Spin up, trance gate"},
          {101, "Reverse swell, gated"},
          {102, "Gated scratch roll"},
          {103, "Tresillo bar, pumped"},
          {104, "Kavel and hold, fade out"}}},
        {"Glitch",
         {{10, "Glitch"},
          {105, "Glitch chop, half bar"},
          {106, "Scratch glitch"},
          {107, "Glitch edit, 2 bars"},
          {108, "Tape glitch"},
          {109, "Glitch fill, beat 4"},
          {110, "Micro kavels"},
          {111, "Reverse flicker"},
          {112, "Skipping CD"},
          {113, "Brake glitch"},
          {114, "Gated glitch, 2 bars"},
          {115, "Random glitch"},
          {116, "Rhythm glitch"}}},
        {"Trap & hip hop",
         {{117, "Trap hat rolls"},
          {118, "Half-time switch-up"},
          {119, "Triplet flow kavel"},
          {120, "Slowed and chopped"},
          {121, "Boom bap chop"},
          {122, "Triplet rolls, bar 2"},
          {123, "Chopped and screwed"},
          {124, "Drill kavel"},
          {125, "Beat switch, gap and stop"},
          {126, "Scratch hook, beat 4"},
          {127, "Half time, short-long-long"}}},
        {"Dubstep & bass",
         {{128, "Half-time drop, stops"},
          {129, "Wobble gate"},
          {130, "Riddim triplet chop"},
          {131, "Half time, sub dive"},
          {132, "Growl flip chop"},
          {133, "Half-time wobble"},
          {134, "Riddim triplet gate"},
          {135, "Drop brake, rewind"},
          {136, "Sub dive, gap"},
          {137, "Saw chop, half time"},
          {138, "Half time, filter wobble"},
          {139, "Slow tresillo wobble"}}},
        {"Drum & bass",
         {{140, "Break chop edit"},
          {141, "Halftime with roll"},
          {142, "Jungle edit, 2 bars"},
          {143, "Rewind and reload"},
          {144, "Dotted break shuffle"},
          {145, "Amen chop shuffle"},
          {146, "Two-step roll"},
          {147, "Halftime, reverse snare"},
          {148, "Break kavel, bar 2"},
          {149, "Gated break, rolls"},
          {150, "Long-short-short, rewind"}}},
        {"House & EDM",
         {{151, "Pump, kavel fill"},
          {152, "Build, gate to roll"},
          {153, "Pump, 3-3-2"},
          {154, "Speed-up, gap before 1"},
          {155, "Vocal chop, pitched up"},
          {156, "House gate, fill"},
          {157, "Sidechain, roll on 4"},
          {158, "Snare roll, 2 bars"},
          {159, "Trance gate, fill"},
          {160, "Gate riser, 2 bars"},
          {161, "Half-time tease, spin in"},
          {162, "Gallop chop, sidechain"}}},
        {"Lo-fi",
         {{163, "Tape wow, offbeats"},
          {164, "Gentle stop, fade back in"},
          {165, "Lazy snare drag"},
          {166, "Tape flutter"},
          {167, "Soft duck, sagging end"},
          {168, "Tape warble"},
          {169, "Vinyl stop, every bar"},
          {170, "Sleepy half time"},
          {171, "Lazy swing chop"},
          {172, "Brake and breathe"},
          {173, "Tresillo, lo-fi crush"}}},
        {"Filters & crush",
         {{174, "8-bit kavel"},
          {175, "Driven half time"},
          {176, "Destroyed kavel end"},
          {177, "Telephone break, roll"},
          {178, "Muffled, opening into 1"},
          {179, "Destroy riser"},
          {180, "Filtered rewind"},
          {181, "Lo-fi tape stop"}}},
        {"Transitions",
         {{182, "Fade-in riser"},
          {183, "Stop, then rewind"},
          {184, "Wind down, 2 bars"},
          {185, "Sink into the drop"},
          {186, "Half time, fade out"},
          {187, "Gate out, half time"},
          {188, "Kavel into silence"},
          {189, "Swell in, half time"},
          {190, "Tape stop, then gap"},
          {191, "Drop out, spin in"},
          {192, "Rhythm roll, slowing down"}}},
    };
    return categories;
}

// The texts fixed for the default slots and for patterns that show every feature
// of the format the catalogue uses.
const std::vector<std::pair<int, std::string>>& fixedTexts()
{
    // In these texts a block reads start+length:mode:variant, with an optional chance after a
    // question mark. No block runs past 16, whether the pattern is half a bar, one bar or two, so
    // "8+8" is the second half of any of them. Long texts are split into adjacent literals that
    // the compiler joins: "1/" followed by "32" is 1/32.
    static const std::vector<std::pair<int, std::string>> texts{
        {0, "1bar|0+16:half:tape"},
        {1, "1bar|0+16:half:keep"},
        {2, "1bar|12+4:stop:tape"},
        {3, "1bar|12+2:repeat:1/16,14+1:repeat:1/32,15+1:repeat:1/64"},
        {4, "1bar|8+8:reverse:normal,8+8:mute:fadein"},
        {5, "1bar|0+8:mute:gate8,8+4:mute:gate16,12+4:mute:gate32"},
        {6, "1bar|8+6:repeat:1/8,14+2:repeat:1/32"},
        {7, "1bar|8+4:stop:tape,12+4:start:tape"},
        {8, "2bars|0+8:stop:turntable,8+8:start:turntable"},
        {9,
         "2bars|8+4:repeat:1/8,8+8:filter:hpup,12+2:repeat:1/16,14+1:repeat:1/32,15+1:repeat:1/64"},
        {10, "1bar|2+1:repeat:1/64,6+2:reverse:normal,10+1:repeat:1/"
             "32,11+1:mute:silent,14+2:repeat:1/32"},
        {11, "1bar|"},
        {14, "1bar|0+12:half:tape,12+2:repeat:1/16?4/4,14+2:repeat:1/32?4/4"},
        {22, "half|4+4:half:3/4,8+4:half:2/3,12+4:half:tape"},
        {27, "1bar|4+4:half:quarter-k,12+4:half:quarter-k"},
        {28, "1bar|8+8:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat"},
        {41, "1bar|0+16:custom:0~0/48~0/48~48/96~48/96~96/120~96/120~120/144~120/144~144/156~144/"
             "156~156/168~156/168~168/180~168/180~180/192~180@192#repeat"},
        {58, "1bar|12+4:stop:tape?4/4"},
        {69,
         "1bar|8+1:scratch:1/16,9+1:mute:silent,10+1:scratch:1/16,11+1:mute:silent,12+1:scratch:1/"
         "16,13+1:mute:silent,14+1:scratch:1/16,15+1:mute:silent"},
        {103, "1bar|0+16:custom:0~0/36~0/36~36/72~36/72~72/108~72/108~108/144~108/144~144/168~144/"
              "168~168/192~168@192#repeat,0+16:mute:pump"},
        {115, "1bar|2+1:repeat:1/64?50,5+1:reverse:double?50,7+1:mute:silent?50,10+2:repeat:1/"
              "32?50,13+1:scratch:1/16?50,14+2:repeat:1/16T?50"},
        {138, "1bar|0+16:half:keep,0+16:filter:wob8"},
        {160, "2bars|0+16:mute:speedup,8+8:filter:hpup,14+2:repeat:1/32"},
        {167, "2bars|0+1:mute:duck,4+1:mute:duck,8+1:mute:duck,12+1:mute:duck,14+2:half:2/3"},
        {173, "1bar|8+8:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat,8+8:filter:lofi"},
        {174, "1bar|8+8:repeat:1/16,8+8:filter:crush8"},
        {178, "2bars|0+12:filter:lp,12+4:filter:lpup"},
        {192, "1bar|0+16:custom:0~0/12~0/12~12/24~12/24~24/36~24/36~36/48~36/48~48/72~48/72~72/"
              "96~72/96~96/144~96/144~144/192~144@192#repeat,8+8:filter:lpdown"},
    };
    return texts;
}

// Position of the pattern without blocks, both in the catalogue and in the default bank.
constexpr int emptyIndex = 11;

// Reads the whole catalogue so that result[i] belongs to factoryPatterns()[i]. Callers rely on
// this to print the name of a pattern that fails.
std::vector<Pattern> readCatalogue()
{
    std::vector<Pattern> patterns;
    for (const auto& factory : factoryPatterns())
    {
        auto read = Pattern::fromText(factory.text);
        // A text that cannot be read still takes a place, as a default Pattern, because skipping
        // it would shift every later index. The reading failure itself is reported by
        // EveryPatternReadsAndWritesBackTheSameText.
        patterns.push_back(read ? std::move(*read) : Pattern{});
    }
    return patterns;
}

TEST(Catalogue, CategoriesInOrder)
{
    const auto& categories = factoryCategories();
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same k.
    ASSERT_EQ(categories.size(), expectedCategories().size());
    for (std::size_t k = 0; k < categories.size(); ++k)
        EXPECT_EQ(categories[k], expectedCategories()[k].name);
}

// Checks the table and the catalogue against each other in both directions: each listed pattern
// must exist as described, and no catalogue entry may be missing from the table.
TEST(Catalogue, NamesAndCategoriesAsListed)
{
    const auto& patterns = factoryPatterns();
    // Indexes 0 to 192. A new pattern needs this number raised and an entry in
    // expectedCategories().
    ASSERT_EQ(patterns.size(), 193u);
    // Collects the indexes met so far. It starts with the empty pattern, which the table does not
    // list, so that the final size can equal the size of the catalogue.
    std::set<int> listed{emptyIndex};
    EXPECT_STREQ(patterns[emptyIndex].name, "Empty");
    EXPECT_STREQ(patterns[emptyIndex].category, "");
    for (const auto& category : expectedCategories())
    {
        for (const auto& [index, name] : category.patterns)
        {
            SCOPED_TRACE(name);
            // Guards the indexing below; a table entry past the end of the catalogue ends the test
            // here instead of reading out of range.
            ASSERT_LT(index, int(patterns.size()));
            EXPECT_EQ(patterns[std::size_t(index)].name, name);
            EXPECT_EQ(patterns[std::size_t(index)].category, category.name);
            // insert() reports false in its second member when the index is already there, which
            // catches an index given to two entries of the table.
            EXPECT_TRUE(listed.insert(index).second) << "index listed twice: " << index;
        }
    }
    // With repeats caught above and each index below the size, equal counts mean that the table
    // covers the whole catalogue. A pattern added without a table entry shows up here.
    EXPECT_EQ(listed.size(), patterns.size());
}

// Walks the patterns once with a category position that can move forward but never back. Index 20
// moves it from "Half time" to "Speed"; another "Half time" pattern after that would push the
// position past the last category and fail.
TEST(Catalogue, PatternsAfterTheDefaultsFollowTheCategoryOrder)
{
    const auto& categories = factoryCategories();
    const auto& patterns = factoryPatterns();
    std::size_t position = 0;
    // Starts after the default slots, whose order does not follow the categories: 2 is a tape
    // stop, 3 a fill and 4 a reverse.
    for (std::size_t index = 12; index < patterns.size(); ++index)
    {
        // The category is turned into a std::string so that the characters are compared. The bound
        // is tested first, which keeps categories[position] in range when no match is left.
        while (position < categories.size() &&
               std::string(patterns[index].category) != categories[position])
            ++position;
        ASSERT_LT(position, categories.size())
            << patterns[index].name << " is out of its category's place";
    }
    // The loop would accept a list that ends early, so the last pattern must also lie in the last
    // category.
    EXPECT_EQ(std::string(patterns.back().category), categories.back());
}

// Covers just the indexes in fixedTexts(). The text of another pattern can change without failing
// here, but it still has to pass the round trip, uniqueness and writing-rule tests.
TEST(Catalogue, FixedTextsAreUsedExactly)
{
    const auto& patterns = factoryPatterns();
    for (const auto& [index, text] : fixedTexts())
        EXPECT_EQ(patterns[std::size_t(index)].text, text) << patterns[std::size_t(index)].name;
}

// Requires catalogue texts to be spelled exactly as toText() spells them. A text that reads well
// but is written in another form fails as well, which keeps text comparison usable as a comparison
// of patterns.
TEST(Catalogue, EveryPatternReadsAndWritesBackTheSameText)
{
    for (const auto& factory : factoryPatterns())
    {
        SCOPED_TRACE(factory.name);
        const auto read = Pattern::fromText(factory.text);
        // An ASSERT leaves the whole test, so the patterns after the first unreadable one are not
        // checked in that run. It has to come before read is dereferenced.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->toText(), factory.text);
    }
}

// Compares each pair once, 193 * 192 / 2 = 18528 pairs. Two equal patterns would also make it
// impossible for describePattern() to give each its own name.
TEST(Catalogue, NoTwoPatternsAreEqual)
{
    const auto patterns = readCatalogue();
    for (std::size_t a = 0; a < patterns.size(); ++a)
        for (std::size_t b = a + 1; b < patterns.size(); ++b)
            EXPECT_FALSE(patterns[a] == patterns[b])
                << factoryPatterns()[a].name << " equals " << factoryPatterns()[b].name;
}

// What the catalogue is written with: named lengths up to two bars, whole
// steps, named speeds, no wet, refresh, layers or drawn blocks, three kinds of
// chance, and custom blocks only to play one of the factory rhythms.
TEST(Catalogue, PatternsKeepToTheWritingRules)
{
    // The curves allowed in custom blocks, kept as text. They are derived from factoryRhythms(),
    // so changing the lengths of a rhythm also requires changing the patterns that play it.
    std::set<std::string> rhythmCurves;
    for (const auto& rhythm : factoryRhythms())
        rhythmCurves.insert(rhythmCurveText(rhythm.text));
    // Two of these are packed numbers with one value above bit 15 and another below it. A failure
    // prints the chance as a plain integer, so they appear as 262152 and 524416.
    const std::set<int> chances{100, 50, (4 << 16) | 8, (8 << 16) | 128};
    const auto patterns = readCatalogue();
    for (std::size_t index = 0; index < patterns.size(); ++index)
    {
        const Pattern& pattern = patterns[index];
        SCOPED_TRACE(factoryPatterns()[index].name);
        EXPECT_TRUE(pattern.length == Length::half || pattern.length == Length::oneBar ||
                    pattern.length == Length::twoBars);
        EXPECT_EQ(pattern.quarterBeats, 0);
        EXPECT_TRUE(pattern.layers.empty());
        // Goes by blockCount and not by the size of blocks, because the count tells how many
        // entries are in use.
        for (int i = 0; i < pattern.blockCount; ++i)
        {
            const Block& block = pattern.blocks[std::size_t(i)];
            SCOPED_TRACE(i);
            // Start and length must both be multiples of a step, which places the end of the block
            // on a step as well.
            EXPECT_EQ(block.start % stepTicks, 0);
            EXPECT_EQ(block.length % stepTicks, 0);
            EXPECT_EQ(block.wet, 100);
            EXPECT_EQ(block.refresh, 0);
            EXPECT_EQ(block.speed, 0);
            EXPECT_TRUE(chances.count(block.chance)) << block.chance;
            EXPECT_NE(block.mode, Mode::drawn);
            EXPECT_NE(block.mode, Mode::filterdrawn);
            if (block.mode == Mode::custom)
            {
                // The curve is looked up through the pattern that owns the block and compared by
                // its text. The curve in pattern 28, for example, equals the text made from "3 3
                // 2".
                EXPECT_TRUE(rhythmCurves.count(pattern.curveOf(block).toText()))
                    << pattern.curveOf(block).toText();
            }
        }
    }
}

TEST(Catalogue, RhythmsAsListed)
{
    // The texts are lists of lengths separated by spaces, in the form rhythmCurveText() takes.
    // Their totals are 4, 8 or 16, well below the 32 that a curve can hold. Order counts, as
    // entries are compared by position.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Tresillo", "3 3 2"},
        {"Tresillo, a bar", "3 3 3 3 2 2"},
        {"Slow tresillo", "6 6 4"},
        {"Short, long, long", "2 3 3"},
        {"Gallop", "2 1 1"},
        {"Gallop, turned round", "1 1 2"},
        {"Swing", "3 1"},
        {"Snap", "1 3"},
        {"Long, short, short", "4 2 2"},
        {"Kavel and hold", "1 1 1 1 4"},
        {"Speeding up", "4 4 2 2 1 1 1 1"},
        {"Slowing down", "1 1 1 1 2 2 4 4"},
    };
    const auto& rhythms = factoryRhythms();
    ASSERT_EQ(rhythms.size(), expected.size());
    for (std::size_t k = 0; k < rhythms.size(); ++k)
    {
        EXPECT_EQ(rhythms[k].name, expected[k].first);
        EXPECT_EQ(rhythms[k].text, expected[k].second);
    }
}

// Curves and glides are custom-block curves: each reads, and once normalised for
// a custom block (which drops the tone every tag sets) writes back unchanged.
TEST(Catalogue, CurvesAndGlidesAsListed)
{
    // Each point is position~lag with positions from 0 to 192, and an optional third number for
    // the bend. Two points at one position make a jump, as at 128 in "Slow, then snap back", where
    // the lag falls from 64 to 0.
    const std::vector<std::pair<std::string, std::string>> curves{
        {"Flat", "0~0/192~0"},
        {"Wobble", "0~0/48~24/96~0/144~24/192~0"},
        {"Rewind and catch up", "0~0/96~192/192~0"},
        {"Slow, then snap back", "0~0/128~64/128~0/192~0"},
        {"Kavel steps", "0~0/48~0/48~48/96~48/96~96/144~96/144~144/192~144"},
        {"Back and forth", "0~0/48~96/96~0/144~96/192~0"},
        {"Drift behind", "0~0/96~48/192~48"},
        {"Wow, 5 ms", "0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@96!5"},
        {"Flutter, 1 ms", "0~0~10/48~192~-10/96~384~10/144~192~-10/192~0@12!1"},
    };
    ASSERT_EQ(factoryCurves().size(), curves.size());
    for (std::size_t k = 0; k < curves.size(); ++k)
    {
        const auto& factory = factoryCurves()[k];
        SCOPED_TRACE(curves[k].first);
        EXPECT_EQ(factory.name, curves[k].first);
        EXPECT_EQ(factory.text, curves[k].second);
        const auto read = Curve::fromText(factory.text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(normalisedCurve(*read, Mode::custom).toText(), factory.text);
    }

    // Name, curve text and description of the speeds. The speed of a stretch is 1 minus the rise
    // in lag divided by the distance. In "Deep dip" the lag rises by 36 over 48, giving 1/4; it
    // stays flat, giving 1x; then it falls by 36 over 48, giving 1.75x. Changing a point therefore
    // means checking the description too.
    const std::vector<std::tuple<std::string, std::string, std::string>> glides{
        {"Ease into 1/2", "0~0/64~0/192~64#half-g16", "1x, easing into 1/2"},
        {"Ease out of 1/2", "0~0/128~64/192~64#half-g16", "1/2, easing back to 1x"},
        {"Slowing down", "0~0/48~0/96~12/144~36/192~72#half-g16",
         "1x, 3/4, 1/2, then 1/4, easing all the way"},
        {"Speeding up", "0~0/48~36/96~60/144~72/192~72#half-g16",
         "1/4, 1/2, 3/4, then 1x, easing all the way"},
        {"Dip and catch up", "0~0/48~0/120~36/192~0#half-g16",
         "1x, easing to 1/2, then 1.5x back in time"},
        {"Slow, then rush", "0~0/48~0/144~48/192~0#half-g16",
         "1x, easing to 1/2, then 2x back in time"},
        {"Deep dip", "0~0/48~0/96~36/144~36/192~0#half-g16",
         "1x, easing to 1/4, back to 1x, then 1.75x back in time"},
        {"Sway", "0~0/48~12/96~0/144~12/192~0#half-g8",
         "3/4 and 1.25x by turns, easing between them"},
    };
    ASSERT_EQ(factoryGlides().size(), glides.size());
    for (std::size_t k = 0; k < glides.size(); ++k)
    {
        const auto& factory = factoryGlides()[k];
        const auto& [name, text, speeds] = glides[k];
        SCOPED_TRACE(name);
        EXPECT_EQ(factory.name, name);
        EXPECT_EQ(factory.text, text);
        EXPECT_EQ(factory.speeds, speeds);
        const auto read = Curve::fromText(factory.text);
        ASSERT_TRUE(read.has_value());
        // The tag holds the number of the mode plus one, so a comparison with int(Mode::half)
        // alone would not match.
        EXPECT_EQ(read->modeTag, int(Mode::half) + 1);
        // Normalising for a custom block must keep the "#half" tag and the glide after it, or the
        // text would come back shorter.
        EXPECT_EQ(normalisedCurve(*read, Mode::custom).toText(), factory.text);
    }
}

// Ties each bank slot to the catalogue entry with the same index, both as a value and as text.
// Reordering the start of the catalogue therefore changes the default bank.
TEST(DefaultBank, HoldsTheFirstTwelveFactoryPatterns)
{
    // Held on the heap, so the bank with all its patterns does not take up stack space in the
    // test.
    const auto bank = std::make_unique<PatternBank>(defaultBank());
    for (int slot = 0; slot < PatternBank::numSlots; ++slot)
    {
        SCOPED_TRACE(slot);
        const auto read = Pattern::fromText(factoryPatterns()[std::size_t(slot)].text);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE((*bank)[slot] == *read);
        EXPECT_EQ((*bank)[slot].toText(), factoryPatterns()[std::size_t(slot)].text);
    }
    // The loop compares the bank with the catalogue, and the two could change together. These
    // checks fix slot 0 to a literal text and the empty slot to a default Pattern.
    EXPECT_TRUE((*bank)[0] == *Pattern::fromText("1bar|0+16:half:tape"));
    EXPECT_TRUE((*bank)[emptyIndex] == Pattern{});
    EXPECT_EQ((*bank)[emptyIndex].blockCount, 0);
}

// The same pattern built by painting its blocks last to first: same blocks,
// curves stored under other indexes.
Pattern paintedBackwards(const Pattern& source)
{
    // Carries over length, position, mode, variant or curve, chance and, for half blocks, speed
    // and pitch. Wet, refresh and layers are not copied, so the source must have none of its own;
    // PatternsKeepToTheWritingRules holds the catalogue to that.
    Pattern pattern;
    pattern.setLengthText(source.lengthText());
    // The index is signed so that the loop can end below zero. A pattern without blocks starts at
    // -1 and comes back with just its length.
    for (int i = source.blockCount - 1; i >= 0; --i)
    {
        const Block& block = source.blocks[std::size_t(i)];
        // Blocks in a curve mode need their curve handed over with them, while the others are
        // fully given by mode and variant plus the settings made afterwards.
        if (isCurveMode(block.mode))
        {
            pattern.paintCurve(block.start, block.end(), block.mode, source.curveOf(block));
            // The new block is found by position because its index need not be i when painting
            // runs backwards. The lane is needed too: in pattern 103 a custom block and a mute
            // block both start at 0.
            pattern.setChance(pattern.blockAt(block.start, block.lane()), block.chance);
        }
        else
        {
            pattern.paint(block.start, block.end(), block.mode, block.variant);
            const int index = pattern.blockAt(block.start, block.lane());
            pattern.setChance(index, block.chance);
            // Speed and pitch are set on their own for half blocks, which covers texts such as
            // "half:3/4" and "half:quarter-k".
            if (block.mode == Mode::half)
                pattern.setSpeed(index, blockSpeed(block), blockKeepsPitch(block));
        }
    }
    return pattern;
}

// Checks that a name depends on what a pattern contains and not on how it was built. The backwards
// copy stores its curves under other indexes, yet must give the same text and the same name.
TEST(DescribePattern, NamesEveryFactoryPattern)
{
    for (const auto& factory : factoryPatterns())
    {
        SCOPED_TRACE(factory.name);
        const auto read = Pattern::fromText(factory.text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(describePattern(*read), factory.name);
        const Pattern backwards = paintedBackwards(*read);
        EXPECT_EQ(backwards.toText(), factory.text);
        EXPECT_EQ(describePattern(backwards), factory.name);
    }
}

TEST(DescribePattern, FallsBackToCustomOrEmpty)
{
    // A name needs a full match. Adding a 50 percent chance, doubling the length or adding one
    // block turns a known pattern into "Custom", while a pattern without blocks is "Empty" at any
    // of the lengths tried. The last case shows that the chance can itself select another name:
    // "Tape stop" with ?4/4 is "Tape stop every 4 bars".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1bar|0+16:half:tape", "Half time"},
        {"1bar|0+16:half:tape?50", "Custom"},
        {"2bars|0+16:half:tape", "Custom"},
        {"1bar|12+4:stop:tape,15+1:mute:silent", "Custom"},
        {"1bar|", "Empty"},
        {"2bars|", "Empty"},
        {"6.5beats|", "Empty"},
        {"1bar|12+4:stop:tape?4/4", "Tape stop every 4 bars"},
    };
    for (const auto& [text, name] : cases)
    {
        SCOPED_TRACE(text);
        const auto read = Pattern::fromText(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(describePattern(*read), name);
    }
    EXPECT_EQ(describePattern(Pattern{}), "Empty");
}

TEST(RhythmCurveText, StaircasesOfRepeats)
{
    // Lengths are scaled to 192 positions, and the cycle after @ is their total times 12. "3 3 2"
    // has a total of 8, so the jumps fall at 3/8 * 192 = 72 and 6/8 * 192 = 144 with a cycle of
    // 96; "1.5 1.5 1" gives the same jumps with a cycle of 48. In the case with 8.33 the two jumps
    // fall at about 95.5 and 96.5, which both round to 96. The empty results include 1.3, whose
    // cycle would be 15.6, and totals above 32.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"3 3 2", "0~0/72~0/72~72/144~72/144~144/192~144@96#repeat"},
        {"1.5 1.5 1", "0~0/72~0/72~72/144~72/144~144/192~144@48#repeat"},
        {"4", "0~0/192~0@48#repeat"},
        {"2 1 1", "0~0/96~0/96~96/144~96/144~144/192~144@48#repeat"},
        {"  3\t3\n2 ", "0~0/72~0/72~72/144~72/144~144/192~144@96#repeat"},
        // Reading stops at the first word that is not a number.
        {"3 3 x 2", "0~0/96~0/96~96/192~96@72#repeat"},
        {"3 3 2x 2", "0~0/96~0/96~96/192~96@72#repeat"},
        // Lengths closer than a tick of the curve make no second jump.
        {"8.3333333333 0.0833333333 8.3333333333", "0~0/96~0/96~96/192~96@201#repeat"},
        // The longest cycle a curve holds: eight beats.
        {"32", "0~0/192~0@384#repeat"},
        {"16 16", "0~0/96~0/96~96/192~96@384#repeat"},
        {"1.3", ""},
        {"", ""},
        {"x 3", ""},
        {"3 0 2", ""},
        {"3 -1", ""},
        {"nan", ""},
        {"inf", ""},
        {"33", ""},
        {"16 16 1", ""},
    };
    // The quotes around the lengths make blank or padded input visible in a failure message.
    for (const auto& [lengths, text] : cases)
        EXPECT_EQ(rhythmCurveText(lengths), text) << "'" << lengths << "'";
}

// Every rhythm curve plays as a refreshable repeat block cycling over its total.
TEST(RhythmCurveText, MakesRepeatBlocks)
{
    for (const auto& rhythm : factoryRhythms())
    {
        SCOPED_TRACE(rhythm.name);
        const std::string text = rhythmCurveText(rhythm.text);
        const auto curve = Curve::fromText(text);
        ASSERT_TRUE(curve.has_value());
        // The text from rhythmCurveText() must already be in normalised form, because
        // PatternsKeepToTheWritingRules compares it directly with the text of curves stored in
        // patterns.
        EXPECT_EQ(normalisedCurve(*curve, Mode::custom).toText(), text);
        Pattern pattern;
        // One block over the full width of the pattern, so the curve is tested without neighbours
        // that could cut it.
        pattern.paintCustom(0, patternTicks, *curve);
        // Has to hold before blocks[0] is used, and shows that painting the curve gives a single
        // block instead of one for each repeat.
        ASSERT_EQ(pattern.blockCount, 1);
        EXPECT_TRUE(pattern.canRefresh(pattern.blocks[0]));
    }
}

} // namespace
} // namespace kavel
