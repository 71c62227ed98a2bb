/*
 * Pins the text forms of curves and snippets, and how a snippet is cut out of a pattern and
 * stamped back into one. Curve text goes through fromText, which gives an optional, and out again
 * through toText, so clamped numbers and replaced tags show up as a changed string. Snippet tests
 * paint a Pattern, lift a tick range from it or stamp onto it, then look at the resulting blocks.
 * Each test builds its own objects, so they can run in any order.
 */
#include "ui/model/Curve.h"
#include "ui/model/Snippet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavel
{
namespace
{

TEST(CurveText, WritesEveryFieldAndReadsItBack)
{
    Curve c;
    c.points[0] = {0, 0, 0};
    c.points[1] = {192, 0, 0};
    c.count = 2;
    c.cycle = 96;
    c.glide = 16;
    c.keep = 1;
    // Tags hold the table index plus one, which leaves 0 for no tag; #custom-k below reads back as
    // 0.
    c.modeTag = int(Mode::half) + 1;
    EXPECT_EQ(c.toText(), "0~0/192~0@96#half-g16-k");
    const auto read = Curve::fromText(c.toText());
    ASSERT_TRUE(read);
    Curve expected = c;
    expected.tone = 1; // every tag names a tone; custom blocks clear it
    EXPECT_EQ(*read, expected);
}

TEST(CurveText, ReadsTagsRangesAndPoints)
{
    struct Case
    {
        std::string text;
        std::string written; // "" when it writes back unchanged
    };
    // Numbers that are too large are clamped, not refused: positions to 192, lags and cycles to
    // 384, bends and the number after ! to 100. Two points may share a position, which makes a
    // jump.
    const std::vector<Case> cases{
        {"0~0/192~0!0.5", ""},
        {"0~0/192~0!1.5", ""},
        {"0~0/192~0!5", ""},
        {"0~0/192~0!150", "0~0/192~0!100"},
        {"0~0/96~96/96~0/192~0", ""},
        {"0~0~150/192~96", "0~0~100/192~96"},
        {"0~0~-7/192~96", ""},
        {"0~0~5/192~0", "0~0/192~0"}, // a flat line cannot bend
        {"0~999", "0~384"},
        {"999~1", "192~1"},
        {"0~0@999", "0~0@384"},
        {"#gate16", "#lpdown"},
        {"#g0", "#lpdown"},
        {"", ""},
        {"#wob8", ""},
        {"0~0#repeat", "0~0#lpdown"},
    };
    for (const Case& c : cases)
    {
        const auto curve = Curve::fromText(c.text);
        ASSERT_TRUE(curve) << c.text;
        EXPECT_EQ(curve->toText(), c.written.empty() ? c.text : c.written) << c.text;
    }

    const auto gate = Curve::fromText("#gate16");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->count, 0);
    // gate16 is row 7 of the volume variants, so its tag is 7 + 1 = 8.
    EXPECT_EQ(gate->volumeTag, 8);
    EXPECT_EQ(gate->tone, 1);
    EXPECT_EQ(gate->glide, 1); // "gate16" is not a glide
    EXPECT_EQ(Curve::fromText("#swing16")->glide, 1);
    EXPECT_EQ(Curve::fromText("#g0")->glide, 0);
    EXPECT_EQ(Curve::fromText("#g99")->glide, 16);
    const auto halfKeep = Curve::fromText("#half-k");
    EXPECT_EQ(halfKeep->keep, 1);
    EXPECT_EQ(halfKeep->modeTag, int(Mode::half) + 1);
    EXPECT_EQ(Curve::fromText("#custom-k")->modeTag, 0);
    EXPECT_EQ(Curve::fromText("0~0/192~0!0.5")->fine, 1);
    EXPECT_EQ(Curve::fromText("#lpup")->tone, 2);
}

TEST(CurveText, RejectsMalformedCurves)
{
    // Too small is treated differently from too large: a 0 after ! or @ is refused. So are a third
    // point at one position, positions that fall, the four-digit 1000, spaces, plus signs, and !
    // and @ together.
    for (const char* bad : {"0~0/192~0!0",
                            "0~0/192~0@0",
                            "0~0/192~0!5@96",
                            "0~0/96~0/96~96/96~0/192~0",
                            "96~0/48~0",
                            "0~0~/192~0",
                            "0~0~5~1/192~0",
                            "0~0/",
                            "/0~0",
                            "0",
                            "0~",
                            "~0",
                            "0~0~--5",
                            "1000~0",
                            "0~0!",
                            "0~0@",
                            "0~0!1.5.5",
                            "0~0@1@2",
                            "0~0 /192~0",
                            "0~0~+5"})
        EXPECT_FALSE(Curve::fromText(bad).has_value()) << bad;

    // Positions 0 to 96 rise and lie within 192, so only the number of points can make this fail.
    std::string many;
    for (int i = 0; i < 97; ++i)
        many += (i ? "/" : "") + std::to_string(i) + "~0";
    EXPECT_FALSE(Curve::fromText(many).has_value());
}

TEST(Snippet, LiftTakesBlocksStartingInTheRange)
{
    Pattern p;
    p.paint(36, 60, Mode::repeat, 4);
    p.paint(12, 30, Mode::reverse, 0); // starts before the range: not taken
    p.paint(40, 44, Mode::mute, 7);
    const Snippet s = Snippet::lift(p, 24, 48, laneMaskTime);
    // The block runs to tick 60, past the range's end at 48, and is taken whole, so the span grows
    // to 60 - 24 = 36.
    EXPECT_EQ(s.span, 36);
    ASSERT_EQ(s.pattern.blockCount, 1);
    EXPECT_EQ(s.pattern.blocks[0].start, 12);
    EXPECT_EQ(s.pattern.blocks[0].end(), 36);
    // Text counts in cells of 12 ticks: span 36 is 3, start 12 is 1 and length 24 is 2.
    EXPECT_EQ(s.toText(), "3|1+2:repeat:1/16");

    Pattern h;
    h.paint(0, 12, Mode::half, 2);
    h.setSpeed(0, 0.25, true);
    h.setChance(0, 40);
    const Snippet hs = Snippet::lift(h, 0, 12, laneMaskAll);
    EXPECT_EQ(hs.toText(), "1|0+1:half:quarter-k?40");
    EXPECT_EQ(Snippet::lift(h, 5, 2, laneMaskAll).span, 1);
}

TEST(Snippet, TextRules)
{
    const auto ok = Snippet::fromText("4|0+4:repeat:1/16");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->span, 48);
    EXPECT_EQ(ok->toText(), "4|0+4:repeat:1/16");
    EXPECT_EQ(Snippet::fromText("30t|0+2:repeat:1/16")->toText(), "30t|0+2:repeat:1/16");
    // Refused here are a block longer than the span, an empty block list, a span of 0, and 17
    // cells, which would be 204 ticks where a pattern has 192.
    for (const char* bad : {"2|0+4:repeat:1/16", "4|", "0|0+1:repeat:1/16", "17|0+1:repeat:1/16",
                            "4", "4|0+1:repeat:1/16;1bar|0+1:repeat:1/16", "x|0+1:repeat:1/16"})
        EXPECT_FALSE(Snippet::fromText(bad).has_value()) << bad;
}

TEST(Snippet, StampClipsAtThePatternEnd)
{
    Curve ramp;
    ramp.points[0] = {0, 0, 0};
    ramp.points[1] = {192, 192, 0};
    ramp.count = 2;

    Snippet s;
    s.span = 48;
    s.pattern.paintCurve(0, 48, Mode::drawn, ramp);
    // Mute is in the volume lane like drawn, so this cuts the drawn block back to ticks 0 to 24.
    s.pattern.paint(24, 48, Mode::mute, 0);
    s.pattern.paint(36, 48, Mode::repeat, 0);

    Pattern target;
    target.paint(150, 192, Mode::mute, 3);
    target.paint(150, 192, Mode::reverse, 0);
    s.stamp(target, 168);
    // Volume lane erased from 168 on, then the drawn block clipped to 24 ticks
    // with the first half of its curve; the others would start at 192: dropped.
    const int drawn = target.blockAt(170, Lane::volume);
    ASSERT_GE(drawn, 0);
    const Block& d = target.blocks[std::size_t(drawn)];
    EXPECT_EQ(d.start, 168);
    EXPECT_EQ(d.end(), 192);
    EXPECT_EQ(target.curveOf(d).toText(), "0~0/192~96");
    EXPECT_EQ(target.blockAt(150, Lane::volume), target.blockAt(167, Lane::volume));
    EXPECT_EQ(target.blocks[std::size_t(target.blockAt(150, Lane::volume))].end(), 168);
    // The snippet uses the time lane too, so it is erased over the whole span.
    EXPECT_EQ(target.blockAt(170, Lane::time), -1);
    EXPECT_GE(target.blockAt(160, Lane::time), 0);

    Pattern same = target;
    s.stamp(target, 192);
    s.stamp(target, -1);
    EXPECT_EQ(target, same);
}

} // namespace
} // namespace kavel
