/*
 * Checks the mode, length and variant tables against expected rows typed out here as plain data.
 * The table tests walk their rows in order, look each one up by enum or index and, for modes,
 * lengths and the smaller variant tables, look the id up again to get the same entry back. Row
 * position matters in the volume and filter tests, where it is itself the variant index that
 * blocks and curve tags build on. The last tests cover out-of-range indices, words that several
 * tables share, and the lane bits.
 */
#include "ui/model/Modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavel
{
namespace
{

// Expected rows written out as data, so a wrong cell in a table shows up here.
struct Row
{
    Mode mode;
    int index;
    std::string id;
    std::string label;
    // The unit depends on the mode: quarter-note beats for repeat and scratch, so a dotted eighth
    // is 0.5 * 1.5 = 0.75, and a speed factor for half and reverse.
    double value;
};

TEST(Modes, IdsLabelsAndLanes)
{
    // Columns are mode, id, label, lane, number of variants and default variant. Modes with no
    // variant table, such as custom and drawn, report 0 for both numbers. Id and label can differ
    // widely: half is shown as Speed and mute as Volume, so the two can't stand in for each other.
    const std::vector<std::tuple<Mode, std::string, std::string, Lane, int, int>> rows{
        {Mode::normal, "normal", "Normal", Lane::time, 0, 0},
        {Mode::repeat, "repeat", "Repeat", Lane::time, 9, 4},
        {Mode::half, "half", "Speed", Lane::time, 6, 0},
        {Mode::reverse, "reverse", "Reverse", Lane::time, 3, 0},
        {Mode::stop, "stop", "Tape stop", Lane::time, 3, 1},
        {Mode::start, "start", "Spin up", Lane::time, 3, 1},
        {Mode::mute, "mute", "Volume", Lane::volume, 37, 0},
        {Mode::scratch, "scratch", "Scratch", Lane::time, 4, 2},
        {Mode::custom, "custom", "Custom", Lane::time, 0, 0},
        {Mode::filter, "filter", "Filter", Lane::filter, 25, 0},
        {Mode::drawn, "drawn", "Drawn", Lane::volume, 0, 0},
        {Mode::filterdrawn, "filterdrawn", "Drawn filter", Lane::filter, 0, 0},
    };
    for (const auto& [mode, id, label, lane, count, def] : rows)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(modeId(mode), id);
        EXPECT_EQ(modeLabel(mode), label);
        EXPECT_EQ(laneOf(mode), lane);
        EXPECT_EQ(numVariants(mode), count);
        EXPECT_EQ(defaultVariant(mode), def);
        EXPECT_EQ(modeFromId(id), mode);
    }
    // Ids match exactly: another case, an empty string or a trailing space gives nullopt rather
    // than a nearest match.
    EXPECT_EQ(modeFromId("Repeat"), std::nullopt);
    EXPECT_EQ(modeFromId(""), std::nullopt);
    EXPECT_EQ(modeFromId("repeat "), std::nullopt);
}

TEST(Modes, Lengths)
{
    // Beats are quarter notes at four to the bar, so half a bar is 2.0 and four bars are 16.0.
    const std::vector<std::tuple<Length, std::string, std::string, double>> rows{
        {Length::half, "half", "1/2 bar", 2.0},
        {Length::oneBar, "1bar", "1 bar", 4.0},
        {Length::twoBars, "2bars", "2 bars", 8.0},
        {Length::fourBars, "4bars", "4 bars", 16.0},
    };
    for (const auto& [length, id, label, beats] : rows)
    {
        EXPECT_EQ(lengthId(length), id);
        EXPECT_EQ(lengthLabel(length), label);
        EXPECT_EQ(lengthBeats(length), beats);
        EXPECT_EQ(lengthFromId(id), length);
    }
    EXPECT_EQ(lengthFromId("1 bar"), std::nullopt);
}

TEST(Modes, SmallVariantTablesRowByRow)
{
    const std::vector<Row> rows{
        {Mode::repeat, 0, "1/2", "1/2", 2.0},
        {Mode::repeat, 1, "1/4", "1/4", 1.0},
        {Mode::repeat, 2, "1/8", "1/8", 0.5},
        {Mode::repeat, 3, "1/8.", "1/8.", 0.75},
        {Mode::repeat, 4, "1/16", "1/16", 0.25},
        {Mode::repeat, 5, "1/32", "1/32", 0.125},
        {Mode::repeat, 6, "1/64", "1/64", 0.0625},
        {Mode::repeat, 7, "1/8T", "1/8T", 1.0 / 3},
        {Mode::repeat, 8, "1/16T", "1/16T", 1.0 / 6},
        {Mode::half, 0, "tape", "1/2", 0.5},
        {Mode::half, 1, "keep", "1/2 keep pitch", 0.5},
        {Mode::half, 2, "quarter", "1/4", 0.25},
        {Mode::half, 3, "2/3", "2/3", 2.0 / 3},
        {Mode::half, 4, "3/4", "3/4", 0.75},
        {Mode::half, 5, "double", "2x", 2.0},
        {Mode::reverse, 0, "normal", "Full speed", 1.0},
        {Mode::reverse, 1, "half", "Half speed", 0.5},
        {Mode::reverse, 2, "double", "Double speed", 2.0},
        {Mode::stop, 0, "turntable", "Turntable", 0.0},
        {Mode::stop, 1, "tape", "Tape", -0.6},
        {Mode::stop, 2, "brake", "Brake", 0.6},
        {Mode::start, 2, "brake", "Brake", 0.6},
        {Mode::scratch, 0, "1/2", "1/2", 2.0},
        {Mode::scratch, 1, "1/4", "1/4", 1.0},
        {Mode::scratch, 2, "1/8", "1/8", 0.5},
        {Mode::scratch, 3, "1/16", "1/16", 0.25},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(modeId(r.mode)) + " " + r.id);
        const auto table = variantTable(r.mode);
        // ASSERT leaves the test on failure, so the table access below can't run past the end.
        ASSERT_LT(std::size_t(r.index), table.size());
        EXPECT_EQ(variantId(r.mode, r.index), r.id);
        EXPECT_EQ(variantLabel(r.mode, r.index), r.label);
        // Thirds and sixths have no exact binary form; this comparison allows a few units in the
        // last place.
        EXPECT_DOUBLE_EQ(table[std::size_t(r.index)].value, r.value);
        EXPECT_EQ(variantFromId(r.mode, r.id), r.index);
    }
    // Rows 0 and 1 of half both have the value 0.5, so this column is what tells keep from tape;
    // the speed alone can't.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(halfKeepsPitchColumn[std::size_t(i)], i == 1);
}

TEST(Modes, VolumeShapesAsData)
{
    struct V
    {
        const char* id;
        const char* label;
        const char* group;
        int kind;
        double a, b;
        // Null where the shape has no rhythm; the rows that have one give sixteen characters.
        const char* rhythm;
    };
    // Order is part of what is checked: row i is variant i, and curve tags hold i + 1. A row
    // inserted in the middle would shift the number of every row after it. Groups are not
    // contiguous either, as gatefade returns to Gates after the saws, so code that lists by group
    // can't take a change of group as the start of a new one.
    const std::vector<V> rows{
        {"silent", "Mute", "Level", 0, 0, 0.0, nullptr},
        {"duck", "Duck", "Level", 0, 0, 0.25, nullptr},
        {"fadeout", "Fade out", "Fades", 1, 0, 0, nullptr},
        {"fadein", "Fade in", "Fades", 2, 0, 0, nullptr},
        {"pump", "Pump 1/4", "Pumps", 4, 1.0, 0, nullptr},
        {"pump8", "Pump 1/8", "Pumps", 4, 0.5, 0, nullptr},
        {"gate8", "Gate 8ths", "Gates", 5, 0.5, 0.5, nullptr},
        {"gate16", "Gate 16ths", "Gates", 5, 0.25, 0.5, nullptr},
        {"gate32", "Gate 32nds", "Gates", 5, 0.125, 0.5, nullptr},
        {"gate2", "Gate 1/2", "Gates", 5, 2.0, 0.5, nullptr},
        {"gate4", "Gate 1/4", "Gates", 5, 1.0, 0.5, nullptr},
        {"gate8t", "Gate 8th triplets", "Gates", 5, 1.0 / 3, 0.5, nullptr},
        {"gate16t", "Gate 16th triplets", "Gates", 5, 1.0 / 6, 0.5, nullptr},
        {"short8", "Short 8ths", "Gates", 5, 0.5, 0.3, nullptr},
        {"short16", "Short 16ths", "Gates", 5, 0.25, 0.3, nullptr},
        {"stabs", "Beat stabs", "Gates", 5, 1.0, 0.25, nullptr},
        {"swing16", "Swing 16ths", "Gates", 10, 0.5, 0, nullptr},
        {"trance1", "Trance gate 1", "Trance & house", 9, 0, 0, "xx.x.xx.xx.x.xx."},
        {"trance2", "Trance gate 2", "Trance & house", 9, 0, 0, "xxx.xx.xxx.x.xx."},
        {"trance3", "Trance gate 3", "Trance & house", 9, 0, 0, "x.xxx.xx.xxx.x.x"},
        {"trance4", "Trance gate 4", "Trance & house", 9, 0, 0, "xx.xx.xxx.xx.xx."},
        {"house1", "House gate 1", "Trance & house", 9, 0, 0, ".xxx.xxx.xxx.xxx"},
        {"house2", "House gate 2", "Trance & house", 9, 0, 0, "x.x.xxx.x.x.xx.x"},
        {"house3", "House gate 3", "Trance & house", 9, 0, 0, "x..xx.x.x..xx.xx"},
        {"saw8", "Saw 8ths", "Saws & tremolos", 11, 0.5, 0, nullptr},
        {"saw16", "Saw 16ths", "Saws & tremolos", 11, 0.25, 0, nullptr},
        {"ramp8", "Ramp up 8ths", "Saws & tremolos", 12, 0.5, 0, nullptr},
        {"trem4", "Tremolo slow", "Saws & tremolos", 13, 1.0, 0, nullptr},
        {"trem16", "Tremolo fast", "Saws & tremolos", 13, 0.25, 0, nullptr},
        {"copter", "Copter", "Saws & tremolos", 13, 0.125, 0, nullptr},
        {"gatefade", "Gate fade out", "Gates", 6, 0.25, 0.5, nullptr},
        {"gatein", "Gate fade in", "Gates", 7, 0.25, 0.5, nullptr},
        {"speedup", "Gate speeding up", "Gates", 8, 2.0, 8.0, nullptr},
        {"slowdown", "Gate slowing down", "Gates", 8, 8.0, 2.0, nullptr},
        {"swell", "Fade in and out", "Fades", 3, 0, 0, nullptr},
        {"level50", "50%", "Level", 0, 0, 0.5, nullptr},
        {"level75", "75%", "Level", 0, 0, 0.75, nullptr},
    };
    ASSERT_EQ(rows.size(), muteVariants.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const V& r = rows[i];
        SCOPED_TRACE(r.id);
        EXPECT_STREQ(muteVariants[i].id, r.id);
        EXPECT_STREQ(muteVariants[i].label, r.label);
        // Only duck repeats its level in the variant table. level50 and level75 hold 0.0 here and
        // 0.5 and 0.75 in volumeShapes, so this value can't be read as a shape's level.
        EXPECT_EQ(muteVariants[i].value, i == 1 ? 0.25 : 0.0);
        EXPECT_STREQ(variantGroup(Mode::mute, int(i)), r.group);
        EXPECT_EQ(int(volumeShapes[i].kind), r.kind);
        EXPECT_DOUBLE_EQ(volumeShapes[i].a, r.a);
        EXPECT_DOUBLE_EQ(volumeShapes[i].b, r.b);
        if (r.rhythm)
            EXPECT_STREQ(volumeShapes[i].rhythm, r.rhythm);
        else
            EXPECT_EQ(volumeShapes[i].rhythm, nullptr);
    }
}

TEST(Modes, FilterShapesAsData)
{
    struct F
    {
        const char* id;
        const char* label;
        const char* group;
        int kind;
        // from and to are equal where nothing sweeps, and from may be the larger, as in lpdown.
        // cycle is in beats, with 0 for no repeat: a 1/8 wobble is 0.5 and a 1/8T wobble 1.0 / 3.
        double from, to, cycle, q;
    };
    const std::vector<F> rows{
        {"lpdown", "Low-pass sweep down", "Sweeps", 0, 18000, 250, 0, 1.4},
        {"lpup", "Low-pass sweep up", "Sweeps", 0, 250, 18000, 0, 1.4},
        {"hpup", "High-pass sweep up", "Sweeps", 1, 20, 3000, 0, 1.4},
        {"hpdown", "High-pass sweep down", "Sweeps", 1, 3000, 20, 0, 1.4},
        {"lp", "Muffled", "Tones", 0, 600, 600, 0, 0.707},
        {"hp", "Thin", "Tones", 1, 900, 900, 0, 0.707},
        {"phone", "Telephone", "Tones", 2, 1500, 1500, 0, 1.2},
        {"wob4", "Wobble 1/4", "Wobbles", 0, 5000, 250, 1.0, 2.0},
        {"wob8", "Wobble 1/8", "Wobbles", 0, 5000, 250, 0.5, 2.0},
        {"wob16", "Wobble 1/16", "Wobbles", 0, 5000, 250, 0.25, 2.0},
        {"bpup", "Band-pass sweep up", "Sweeps", 2, 300, 6000, 0, 2.0},
        {"bpdown", "Band-pass sweep down", "Sweeps", 2, 6000, 300, 0, 2.0},
        {"notch", "Notch sweep", "Sweeps", 3, 200, 8000, 0, 1.0},
        {"hpwob8", "High-pass wobble 1/8", "Wobbles", 1, 20, 2000, 0.5, 0.707},
        {"wob8t", "Wobble 1/8T", "Wobbles", 0, 5000, 250, 1.0 / 3, 2.0},
        {"crush8", "8-bit", "Crush", 4, 16000, 16000, 0, 8},
        {"crush4", "4-bit", "Crush", 4, 8000, 8000, 0, 4},
        {"lofi", "Lo-fi", "Crush", 4, 5000, 5000, 0, 12},
        {"crushdown", "Crush down", "Crush", 4, 20000, 700, 0, 6},
        {"crushup", "Crush up", "Crush", 4, 700, 20000, 0, 6},
        {"crushwob8", "Crush wobble 1/8", "Crush", 4, 16000, 900, 0.5, 6},
        {"drive", "Drive", "Drive", 5, 600, 600, 0, 24},
        {"driveup", "Drive up", "Drive", 5, 20000, 20, 0, 24},
        {"destroy", "Destroy", "Drive", 6, 5000, 5000, 0, 5},
        {"destroyup", "Destroy up", "Drive", 6, 20000, 1200, 0, 4},
    };
    ASSERT_EQ(rows.size(), filterVariants.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const F& r = rows[i];
        SCOPED_TRACE(r.id);
        EXPECT_STREQ(filterVariants[i].id, r.id);
        EXPECT_STREQ(filterVariants[i].label, r.label);
        EXPECT_EQ(filterVariants[i].value, 0.0);
        EXPECT_STREQ(variantGroup(Mode::filter, int(i)), r.group);
        // filterShapes runs parallel to filterVariants, so one index must find the id and the
        // shape that belongs to it.
        const FilterShape& s = filterShapes[i];
        EXPECT_EQ(int(s.kind), r.kind);
        EXPECT_DOUBLE_EQ(s.from, r.from);
        EXPECT_DOUBLE_EQ(s.to, r.to);
        EXPECT_DOUBLE_EQ(s.cycle, r.cycle);
        EXPECT_DOUBLE_EQ(s.q, r.q);
    }
}

TEST(Modes, OutOfRangeAndSharedWords)
{
    // An index outside the table falls back to the mode's default variant, not to the nearest row.
    // Repeat has rows 0 to 8 and default 4, so both 9 and -1 give 1/16.
    EXPECT_STREQ(variantId(Mode::repeat, 9), "1/16");
    EXPECT_STREQ(variantId(Mode::repeat, -1), "1/16");
    EXPECT_STREQ(variantLabel(Mode::mute, 40), "Mute");
    EXPECT_STREQ(variantLabel(Mode::scratch, 7), "1/8");
    EXPECT_STREQ(variantId(Mode::stop, 3), "tape");
    EXPECT_STREQ(variantGroup(Mode::filter, 99), "Sweeps");
    EXPECT_STREQ(variantGroup(Mode::mute, -3), "Level");
    // An empty string, not null, comes back when there is no group. Repeat has variants but no
    // groups; custom and normal below have no variants at all.
    EXPECT_STREQ(variantGroup(Mode::drawn, 0), "");
    EXPECT_STREQ(variantGroup(Mode::repeat, 0), "");
    EXPECT_STREQ(variantId(Mode::custom, 5), "");
    EXPECT_STREQ(variantLabel(Mode::normal, 0), "");

    // The word half names a mode, a length and a reverse variant, so a reader of text must know
    // which kind it expects before it looks the word up.
    EXPECT_EQ(modeFromId("half"), Mode::half);
    EXPECT_EQ(lengthFromId("half"), Length::half);
    EXPECT_EQ(variantFromId(Mode::reverse, "half"), 1);
    // Inside mode half the 0.5 speeds are called tape and keep.
    EXPECT_EQ(variantFromId(Mode::half, "half"), std::nullopt);
    EXPECT_EQ(variantFromId(Mode::start, "brake"), 2);
    EXPECT_EQ(variantFromId(Mode::custom, "1/8"), std::nullopt);
    // Case counts here too: the triplet is 1/8T.
    EXPECT_EQ(variantFromId(Mode::repeat, "1/8t"), std::nullopt);
    EXPECT_EQ(variantFromId(Mode::scratch, "1/8"), 2);
}

TEST(Modes, LaneMasksAndRefreshSteps)
{
    EXPECT_EQ(laneBit(Lane::time), laneMaskTime);
    EXPECT_EQ(laneBit(Lane::volume), laneMaskVolume);
    EXPECT_EQ(laneBit(Lane::filter), laneMaskFilter);
    EXPECT_EQ(laneMaskTime | laneMaskVolume | laneMaskFilter, laneMaskAll);
    // The order from largest to smallest is compared as well as the values.
    EXPECT_EQ(refreshSteps, (std::array<int, 4>{16, 8, 4, 2}));
}

} // namespace
} // namespace kavel
