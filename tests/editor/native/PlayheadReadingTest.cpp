// The playhead the editors show: only the shown slot's, only while playing,
// only inside the shown pattern.

#include "editor/native/PlayheadReading.h"
#include "engine/TimeEngine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(PlayheadReading, ShownOnlyForThePlayingShownSlotInsideThePattern)
{
    kavel::TimeEngine engine;
    engine.prepare(48000.0, 512, 2);
    std::vector<float> left(512), right(512);
    float* channels[] = {left.data(), right.data()};
    const auto pattern = *kavel::Pattern::fromText("1bar|0+4:repeat:1/16");

    engine.process(channels, 2, 512, {false, 0.0, 120.0}, pattern, 3);
    EXPECT_FALSE(readPlayhead(engine, 3, 4.0).show) << "shown while stopped";

    engine.process(channels, 2, 512, {true, 6.0, 120.0}, pattern, 3);
    const PlayheadReading playing = readPlayhead(engine, 3, 4.0);
    ASSERT_TRUE(playing.show);
    EXPECT_NEAR(playing.beats, 2.0, 0.05);
    EXPECT_FALSE(readPlayhead(engine, 4, 4.0).show) << "shown over another slot";
    // A two-beat pattern shown while the engine still plays a bar: beat 2 is past its end.
    EXPECT_FALSE(readPlayhead(engine, 3, 2.0).show);
}

} // namespace
