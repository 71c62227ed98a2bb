#include "ui/model/JsonQuoting.h"

#include <gtest/gtest.h>

namespace kavel
{
namespace
{

struct QuotingCase
{
    std::string text;
    std::string utf8;  // as written for UTF-8 readers
    std::string ascii; // as written with asciiOnly
};

TEST(JsonQuoting, EscapesWhatJsonNeedsAndKeepsTheRestReadable)
{
    const QuotingCase cases[] = {
        {"", R"("")", R"("")"},
        {"plain 1.5", R"("plain 1.5")", R"("plain 1.5")"},
        {"a \"b\"", R"("a \"b\"")", R"("a \"b\"")"},
        {R"(C:\dir\)", R"("C:\\dir\\")", R"("C:\\dir\\")"},
        {"one\ntwo\r\n", R"("one\ntwo\r\n")", R"("one\ntwo\r\n")"},
        {"\t\b\f", R"("\t\b\f")", R"("\t\b\f")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")", R"("\u0001\u001f")"},
        {std::string("nul\0end", 7), R"("nul\u0000end")", R"("nul\u0000end")"},
        {"\x7f/", "\"\x7f/\"", R"("\u007f/")"},
        {"Grün – ♪", "\"Grün – ♪\"", R"("Gr\u00fcn \u2013 \u266a")"},
        {"\xf0\x9f\x8e\xb5", "\"\xf0\x9f\x8e\xb5\"", R"("\ud83c\udfb5")"},
        // A lone surrogate, as a JSON escape read into text can leave one.
        {"\xed\xa0\x80", "\"\xed\xa0\x80\"", R"("\ud800")"},
    };
    for (const QuotingCase& c : cases)
    {
        EXPECT_EQ(jsonQuoted(c.text), c.utf8) << "for " << c.ascii;
        EXPECT_EQ(jsonQuoted(c.text, true), c.ascii) << "for " << c.ascii;
    }
}

TEST(JsonQuoting, AsciiOnlyWritesBrokenUtf8AsReplacementCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\xff"
         "b",
         R"("a\ufffdb")"},                                     // never a lead byte
        {"\xc3", R"("\ufffd")"},                               // cut short at the end
        {"\xe2\x80z", R"("\ufffd\ufffdz")"},                   // cut short before ASCII
        {"\xc0\xaf", R"("\ufffd\ufffd")"},                     // overlong
        {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"}, // beyond U+10FFFF
    };
    for (const auto& [text, json] : cases)
        EXPECT_EQ(jsonQuoted(text, true), json) << json;
}

TEST(JsonQuoting, AppendsToWhatIsThere)
{
    std::string out = "{\"k\":";
    appendJsonQuoted(out, "v\n");
    EXPECT_EQ(out, "{\"k\":\"v\\n\"");
}

} // namespace
} // namespace kavel
