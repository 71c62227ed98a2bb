/*
 * Checks the text UiModel's static functions build for showing and converting effect blocks: glyph
 * point lists, lag timelines and curve strings. Several tests compare the whole string, so number
 * formatting and separators are pinned down too. The curve tests also parse the text with
 * Curve::fromText and read values back, and one paints the same block as a time effect and as its
 * converted curve to compare the two lags. Block positions passed to paint and paintCustom are in
 * ticks, 48 to the beat and 192 to a 4-beat bar.
 */
#include "ui/model/BlockTiming.h"
#include "ui/model/Curve.h"
#include "ui/uimodel/UiModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kavel
{
namespace
{

// The search resumes one character after the last hit, so overlapping matches would be counted as
// well.
int occurrences(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Comma-separated numbers of a flat JSON array.
std::vector<double> numbers(const std::string& json)
{
    // Reading starts after the opening bracket and stops before the closing one. For "[-1,0]" the
    // comma at index 3 gives "-1", then index 4 up to the bracket at 5 gives "0". "[]" gives an
    // empty list; an empty string must not be passed, because the unsigned size() - 1 would wrap
    // round.
    std::vector<double> values;
    std::size_t at = 1;
    while (at < json.size() - 1)
    {
        std::size_t end = json.find(',', at);
        if (end == std::string::npos) end = json.size() - 1;
        values.push_back(std::stod(json.substr(at, end - at)));
        at = end + 1;
    }
    return values;
}

TEST(UiModelGlyph, RepeatBreaksTheLineWhereTheSliceStartsAgain)
{
    // 1/4 of a 4-beat block.
    const std::string g = UiModel::glyph("repeat", 1, 4.0, 64);
    EXPECT_EQ(g.rfind("[[0,0],[0.015625,0.015625],", 0), 0u);
    // A one-beat slice fits four times into four beats, and each return to lag 0 is preceded by a
    // null that lifts the pen, including the one at the very end of the block.
    EXPECT_EQ(occurrences(g, "null"), 4);
    for (const char* restart : {"null,[0.25,0]", "null,[0.5,0]", "null,[0.75,0]", "null,[1,0]]"})
        EXPECT_NE(g.find(restart), std::string::npos) << restart;
}

TEST(UiModelGlyph, TypedSpeedKeepingPitchHasNoGlide)
{
    // 1.5x with the pitch kept: a straight line from 1 - 1.5 = -0.5 behind, landing in time.
    const std::string g = UiModel::glyph("half", -3002, 4.0, 4);
    // The line is -0.5 + 1.5x, so x = 0.25 gives -0.125 and x = 1 gives 1. The first point is
    // still 0, not -0.5.
    EXPECT_EQ(g, "[[0,0],[0.25,-0.125],[0.5,0.25],[0.75,0.625],[1,1]]");
    // The same speed as tape glides in from normal speed over its first sixteenth.
    EXPECT_EQ(UiModel::glyph("half", -3002, 4.0, 32).find("[0.03125,-0.453125]"), 7u);
    // "[[0,0]," is seven characters long, so index 7 above is the second point. At x = 1/32 the
    // line without a glide is at -0.5 + 1.5/32 = -0.453125. A sixteenth is 1/16 of this block, so
    // the tape variant is only halfway through its glide there and must not show that value.
    EXPECT_EQ(UiModel::glyph("half", -3001, 4.0, 32).find("[0.03125,-0.453125]"),
              std::string::npos);
}

TEST(UiModelGlyph, ClampsItsArgumentsAndDrawsUnknownModesStraight)
{
    // One step is raised to two, which gives the three points at 0, 0.5 and 1.
    EXPECT_EQ(UiModel::glyph("nothing", 0, 1.0, 1), "[[0,0],[0.5,0.5],[1,1]]");
    EXPECT_EQ(UiModel::glyph("mute", 3, std::nan(""), 2), "[[0,0],[0.5,0.25],[1,1]]");
    // 5000 steps are cut to 1024. That makes 1025 points and so 1024 separators between them.
    EXPECT_EQ(occurrences(UiModel::glyph("filter", 0, 4.0, 5000), "],["), 1024);
    EXPECT_EQ(UiModel::glyph("reverse", 2, 4.0, 2), "[[0,0],[0.5,-1],[1,-2]]");
}

TEST(UiModelTimeline, ClampsTheCountAndShowsSilenceAsMinusOne)
{
    EXPECT_EQ(numbers(UiModel::timeline("1bar|", 0)).size(), 1u);
    EXPECT_EQ(numbers(UiModel::timeline("1bar|", 10000)).size(), 4096u);
    // The four samples fall in the middle of each beat, at 0.5, 1.5, 2.5 and 3.5. The block text
    // counts in sixteenths, so "8+8" starts at beat 2 and lasts two beats.
    const auto lags = numbers(UiModel::timeline("1bar|0+8:mute:silent,8+8:repeat:1/4", 4));
    ASSERT_EQ(lags.size(), 4u);
    EXPECT_EQ(lags[0], -1);
    EXPECT_EQ(lags[1], -1);
    EXPECT_EQ(lags[2], 0);   // 2.5 beats: the first beat of the repeat plays on
    EXPECT_EQ(lags[3], 1.0); // 3.5 beats: the slice again, one beat behind
}

TEST(UiModelShapeCurves, PeriodicShapesAreDescribedOnceWithACycle)
{
    // A curve text lists position~value points, then an optional "@" with the cycle length in
    // ticks and an optional "#" tag. Two points at one position make a jump. A sixteenth is 48 / 4
    // = 12 ticks, hence "@12"; a cycle that does not fit more than once gets no "@". An empty
    // result means that no curve could be made.
    const struct
    {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"gate 16ths over a beat", UiModel::drawnFrom(7, 48, "1bar"), "0~192/96~192/96~0/192~0@12"},
        {"silence", UiModel::drawnFrom(0, 48, "1bar"), "0~0/192~0"},
        {"out of range reads silence", UiModel::drawnFrom(99, 48, "1bar"), "0~0/192~0"},
        {"gate a half bar long in a half-bar block", UiModel::drawnFrom(9, 192, "half"),
         "0~192/96~192/96~0/192~0"},
        {"repeat 1/16", UiModel::customFrom("repeat", 4, 48, "1bar"), "0~0/192~0@12#repeat"},
        {"repeat longer than the block", UiModel::customFrom("repeat", 0, 48, "1bar"),
         "0~0/192~0#repeat"},
        {"a gate speeding up over four bars is too busy", UiModel::drawnFrom(32, 192, "4bars"), ""},
        {"reverse at double speed lags too far", UiModel::customFrom("reverse", 2, 48, "1bar"), ""},
        {"no time mode", UiModel::customFrom("mute", 0, 48, "1bar"), ""},
        {"fewer than two samples", UiModel::fitDrawn("96", 0, 32), ""},
        {"nothing", UiModel::fitDrawn("", 0, 32), ""},
        {"a straight line", UiModel::fitDrawn("0,1,2,3,4,5,6,7,8,9,10", 96, 32), "0~0/10~10@96"},
        {"a leap", UiModel::fitDrawn("0,0,0,0,192,192,192", 0, 32), "0~0/4~0/4~192/6~192"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST(UiModelShapeCurves, FilterShapesCarryTheirTone)
{
    const std::string sweep = UiModel::filterDrawnFrom(0, 192, "1bar");
    ASSERT_FALSE(sweep.empty());
    EXPECT_EQ(sweep.substr(sweep.size() - 7), "#lpdown");
    // lagAt takes a fraction of the shape from 0 to 1. For a filter curve the value it returns is
    // a height on the frequency display instead of a lag.
    const auto curve = Curve::fromText(sweep);
    ASSERT_TRUE(curve);
    // The display of an exponential sweep is a straight fall from 18 kHz to 250 Hz.
    EXPECT_NEAR(curve->lagAt(0.0) / 1.0, filterDisplay(18000), 0.02);
    EXPECT_NEAR(curve->lagAt(1.0), filterDisplay(250), 0.02);
    const std::string wobble = UiModel::filterDrawnFrom(8, 192, "1bar");
    EXPECT_NE(wobble.find("@24#wob8"), std::string::npos) << wobble;
}

// The curve a time block is converted to plays the lag the block played.
TEST(UiModelShapeCurves, CustomCurvesFollowTheTimeBlockTheyCameFrom)
{
    const struct
    {
        const char* mode;
        int variant;
        const char* tag;
    } cases[] = {{"stop", 1, "#stop"},       {"start", 2, "#start"},
                 {"half", 5, "#half"},       {"half", -1502, "#half-k"},
                 {"scratch", 1, "#scratch"}, {"reverse", 1, "#reverse"}};
    for (const auto& c : cases)
    {
        const std::string text = UiModel::customFrom(c.mode, c.variant, 96, "1bar");
        ASSERT_NE(text.find(c.tag), std::string::npos) << c.mode << " " << text;
        Pattern original;
        const std::string painted = UiModel::paint("1bar|", 0, 96, c.mode, c.variant);
        original = *Pattern::fromText(painted);
        Pattern drawn;
        // 96 ticks are two beats, the same span as the painted block, so both patterns can be read
        // at the same times below.
        drawn.paintCustom(0, 96, *Curve::fromText(text));
        ASSERT_EQ(drawn.blockCount, 1);
        for (double t = 0; t <= 2.0; t += 0.125)
            EXPECT_NEAR(blockLagBeats(drawn, drawn.blocks[0], t),
                        blockLagBeats(original, original.blocks[0], t), 0.05)
                << c.mode << " at " << t << ": " << text;
    }
}

TEST(UiModelShapeCurves, FitsRespectTheirLimitAndKeepJumps)
{
    // A square wave of eight periods across the block, drawn by hand.
    std::string samples;
    // The last sample repeats the one at 191. Without the min, 192 / 12 = 16 would be even and add
    // one more leap at the end.
    for (int t = 0; t <= 192; ++t)
        samples += (t ? "," : "") + std::to_string((std::min(t, 191) / 12) % 2 ? 0 : 192);
    const std::string many = UiModel::fitDrawn(samples, 0, 96);
    const auto curve = Curve::fromText(many);
    ASSERT_TRUE(curve);
    // Sixteen level stretches of 12 ticks need two points each, so 32 is the least that keeps all
    // 15 leaps upright.
    EXPECT_EQ(curve->count, 32);
    EXPECT_EQ(curve->lagAt(5.0 / 192), 1.0);
    EXPECT_EQ(curve->lagAt(17.0 / 192), 0.0);
    // Too few points for every leap.
    EXPECT_EQ(UiModel::fitDrawn(samples, 0, 16), "");
    // Values outside 0..192 are clamped, unreadable ones read as 0.
    EXPECT_EQ(UiModel::fitDrawn("-50,x,500", 12, 3), "0~0/2~0/2~192@12");
    EXPECT_EQ(UiModel::fitDrawn("-50,x,500", 12, 2), "");
}

} // namespace
} // namespace kavel
