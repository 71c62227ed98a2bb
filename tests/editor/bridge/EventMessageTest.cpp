/*
 * Checks that a newline in a value is escaped, since a raw one would split the data line.
 */
#include "editor/bridge/EventMessage.h"

#include <gtest/gtest.h>

namespace kavel
{
namespace
{

TEST(EventMessage, IsOneDataLineEndedByABlankLine)
{
    EXPECT_EQ(eventStreamMessage("gain", "multi\nline"),
              "data: {\"name\":\"gain\",\"value\":\"multi\\nline\"}\n\n");
}

} // namespace
} // namespace kavel
