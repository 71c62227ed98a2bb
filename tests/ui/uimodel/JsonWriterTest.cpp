/*
 * Pins the exact text JsonWriter produces. Measured values go through number(), which rounds to
 * six significant digits, and whole ones through value(), which keeps every digit. The writer
 * itself places commas and escapes as calls are chained.
 */
#include "ui/uimodel/JsonWriter.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavel
{
namespace
{

TEST(JsonWriter, MeasuredNumbersUseSixDigitsAndNullWhenNotFinite)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {2.0, "2"},
        {-1.0, "-1"},
        {999999.0, "999999"},
        {1e6, "1e+06"},
        {-0.0, "-0"},
        {1.0 / 3.0, "0.333333"},
        {1234567.0, "1.23457e+06"},
        {1e-7, "1e-07"},
        {-0.0625, "-0.0625"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases)
    {
        JsonWriter json;
        json.number(c.value);
        EXPECT_EQ(json.text(), c.text) << c.value;
    }
}

TEST(JsonWriter, WholeNumbersAreExactEvenWhenLarge)
{
    // Sixteen passes with a full mask but one: far more than six digits.
    const int chance = (16 << 16) | 0x7fff;
    // The chance is 16 * 65536 + 32767 = 1081343. Rounded to six digits it would read 1.08134e+06
    // and lose mask bits.
    JsonWriter json;
    json.beginArray().value(chance).value(-1).value(std::int64_t(1) << 40).endArray();
    EXPECT_EQ(json.text(), "[1081343,-1,1099511627776]");
}

TEST(JsonWriter, PlacesCommasAndEscapesTexts)
{
    JsonWriter json;
    json.beginObject();
    json.key("a").value("say \"hi\"\\\n\x01");
    // Nested empty containers show that a comma depends on the position within the enclosing
    // container, not on the last character written.
    json.key("b").beginArray().value(true).null().beginArray().endArray().endArray();
    json.key("c").beginObject().endObject();
    json.endObject();
    EXPECT_EQ(json.text(), R"({"a":"say \"hi\"\\\n\u0001","b":[true,null,[]],"c":{}})");
}

} // namespace
} // namespace kavel
