#include "editor/bridge/EventMessage.h"

#include <gtest/gtest.h>

namespace kavel
{
namespace
{

TEST(EventMessage, JsonStringsEscapeQuotesBackslashesAndEveryControlCharacter)
{
    struct Case
    {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain 1.5", R"("plain 1.5")"},
        {"a \"b\"", R"("a \"b\"")"},
        {R"(C:\dir\)", R"("C:\\dir\\")"},
        {"one\ntwo\r\n", R"("one\ntwo\r\n")"},
        {"\t\b\f", R"("\t\b\f")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"\x7f/", "\"\x7f/\""},
        {"Grün – ♪", "\"Grün – ♪\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonQuoted(c.text), c.json) << "for " << c.json;
}

TEST(EventMessage, IsOneDataLineEndedByABlankLine)
{
    EXPECT_EQ(eventStreamMessage("gain", "multi\nline"),
              "data: {\"name\":\"gain\",\"value\":\"multi\\nline\"}\n\n");
}

} // namespace
} // namespace kavel
