// Outside JSON as we read it: numbers the framework's reader would overflow
// on are turned away like any other text that is not JSON, and numbers we
// write read back exactly.

#include "user/JsonText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string_view>

TEST(JsonText, ReadsWhatTheFrameworkCanAndTurnsAwayNumbersItWouldOverflowOn)
{
    const struct
    {
        const char* text;
        bool readable;
    } cases[] = {
        {R"({"a": 9223372036854775807, "b": -9223372036854775807})", true},
        {"[00000000000000000000000000001]", true},
        {"[0.1234567890123456789012345678901234567890, 1e-999999999, 2E+308]", true},
        // Digits inside either kind of string, escaped quotes included.
        {R"({"n": "123456789012345678901234567890", "q": "\"99999999999999999999999"})", true},
        {"['99999999999999999999999', 1]", true},
        {"[- 5, -0.5e-3]", true},
        {"[9223372036854775808]", false},
        {R"({"a": 12345678901234567890123})", false},
        {"[-9223372036854775808]", false},
        {"[123456789012345678901234.5]", false},
        {"[1e1234567890]", false},
        {"[1.5E-0012345678901]", false},
        // After a minus sign the reader takes any character as the first
        // digit: a quote, a point or a letter starts the digits too.
        {R"([-"99999999999999999999"])", false},
        {"[-.99999999999999999999]", false},
        {"[-x9999999999999999999]", false},
        // A minus sign at the end makes the reader step past the text.
        {"[-", false},
        {"[1, -  ", false},
        {"{ not json", false},
    };
    for (const auto& c : cases)
    {
        juce::var value = 1;
        EXPECT_EQ(jsontext::read(c.text, value), c.readable) << c.text;
        EXPECT_EQ(value.isVoid(), !c.readable) << c.text;
    }
}

TEST(JsonText, TakesOnlyWellFormedUtf8)
{
    using namespace std::string_view_literals;
    const struct
    {
        std::string_view bytes;
        bool wellFormed;
    } cases[] = {
        {"[\"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\xf4\x8f\xbf\xbf\"]"sv, true},
        {"[\"\xed\x9f\xbf\xee\x80\x80\"]"sv, true}, // around the surrogates
        // Reading stops at a zero byte, as the framework's strings end there.
        {"[1]\0\xff"sv, true},
        // Overlong forms (of '-', '/', '/' again and U+FFFF), which the
        // framework's own check passes.
        {"[\"\xc0\xad\"]"sv, false},
        {"[\"\xc0\xaf\"]"sv, false},
        {"[\"\xe0\x80\xaf\"]"sv, false},
        {"[\"\xf0\x8f\xbf\xbf\"]"sv, false},
        {"[\"\xed\xa0\x80\"]"sv, false},     // a surrogate
        {"[\"\xf4\x90\x80\x80\"]"sv, false}, // above U+10FFFF
        {"[\"\xf8\x88\x80\x80\x80\"]"sv, false},
        {"[\"\x80\"]"sv, false},
        {"[\"\xe2\x82\"]"sv, false},
        {"[\"\xe2\x82"sv, false},
    };
    for (const auto& c : cases)
    {
        const juce::String text = jsontext::textFromUtf8(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(text.isNotEmpty(), c.wellFormed) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(JsonText, NumbersReadBackExactly)
{
    const double cases[] = {0.1, 1e300, -1e300, 1.2345678901234567e20, 9876543210987654321.0, 1e21,
                            123.456, 1e-7, 0.30000000000000004, DBL_MAX, DBL_MIN, 3.0, -2.5e-9,
                            9.2233720368547758e18,
                            // Zeros after the point count among the 18 digits
                            // the reader keeps.
                            0.0001222222222222212, -0.0012345678901234567, 0.0009999999999999998,
                            -0.012345678901234567};
    for (const double d : cases)
    {
        const std::string text = jsontext::number(d);
        juce::var read;
        ASSERT_TRUE(jsontext::read("[" + juce::String(text) + "]", read)) << text;
        EXPECT_EQ(double(read[0]), d) << text;
    }
    // The reader takes both as zero; -0 would come back as the integer 0.
    EXPECT_EQ(jsontext::number(-0.0), "0");
    EXPECT_EQ(jsontext::number(5e-324), "0");
}
