/*
 * Tests the random pattern makers, dice and vary, through properties instead of fixed results. The
 * seed is their only source of chance, so equal arguments must give equal text, and whatever they
 * make must be canonical, not empty and as long as the input.
 */
#include "ui/model/Pattern.h"
#include "ui/uimodel/UiModel.h"

#include <gtest/gtest.h>

#include <set>

namespace kavel
{
namespace
{

using Maker = std::string (*)(const std::string&, const std::string&, int);

// dice and vary share one signature, so a plain function pointer lets the same checks run on both.
struct RandomCase
{
    const char* what;
    Maker make;
    const char* text;
    const char* category;
};

const RandomCase randomCases[] = {
    {"dice", UiModel::dice, "1bar|0+16:half:tape", "Kavel"},
    {"dice of an empty two-bar pattern", UiModel::dice, "2bars|", "Glitch"},
    {"dice of an unknown category", UiModel::dice, "half|", "no such category"},
    {"vary", UiModel::vary, "1bar|0+4:repeat:1/16,4+4:half:tape,8+4:mute:gate16,12+4:stop:tape",
     "Gates"},
};

TEST(UiModelRandom, SameSeedSameResultDifferentFromTheInput)
{
    for (const RandomCase& c : randomCases)
    {
        std::set<std::string> results;
        for (int seed : {1, 2, 3, 4, 5, 6, 7, 8})
        {
            const std::string made = c.make(c.text, c.category, seed);
            EXPECT_EQ(c.make(c.text, c.category, seed), made) << c.what;
            const auto read = Pattern::fromText(made);
            ASSERT_TRUE(read) << c.what << ": " << made;
            EXPECT_EQ(read->toText(), made);
            EXPECT_GT(read->blockCount, 0) << c.what;
            EXPECT_EQ(read->beats(), Pattern::fromText(c.text)->beats()) << c.what;
            EXPECT_NE(made, Pattern::fromText(c.text)->toText()) << c.what << " seed " << seed;
            results.insert(made);
        }
        // Two seeds may agree by chance, so five different results out of eight are enough.
        EXPECT_GT(results.size(), 4u) << c.what;
    }
}

TEST(UiModelRandom, VaryKeepsMostOfThePattern)
{
    const std::string text = "1bar|0+4:repeat:1/16,4+4:half:tape,8+4:mute:gate16,12+4:stop:tape";
    int kept = 0;
    for (int seed = 0; seed < 20; ++seed)
    {
        const std::string varied = UiModel::vary(text, "Gates", seed);
        // A block counts as kept when its position, length and variant all appear unchanged.
        // Twenty seeds with four blocks allow 80 hits, and 80 / 3 is 26, so at least 27 are
        // required.
        for (const char* block :
             {"0+4:repeat:1/16", "4+4:half:tape", "8+4:mute:gate16", "12+4:stop:tape"})
            kept += varied.find(block) != std::string::npos;
    }
    // Two small changes a time leave most blocks where they were.
    EXPECT_GT(kept, 20 * 4 / 3);
}

} // namespace
} // namespace kavel
