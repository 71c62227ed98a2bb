/*
 * Tests what UiModel tells the page as JSON: parse for whole patterns, parseSnippet for snippets,
 * and catalog for the fixed lists. Expected strings are written out in full or in long pieces, so
 * the order of keys is part of what is checked. Bad text yields a usable answer too, the default
 * pattern from parse and an empty text from parseSnippet.
 */
#include "ui/model/Catalogue.h"
#include "ui/uimodel/UiModel.h"

#include <gtest/gtest.h>

namespace kavel
{
namespace
{

TEST(UiModelParse, EmptyOrUnreadableTextIsTheDefaultPattern)
{
    const std::string empty =
        R"({"text":"1bar|","length":"1bar","beats":4,"name":"Empty","blocks":[]})";
    EXPECT_EQ(UiModel::parse(""), empty);
    EXPECT_EQ(UiModel::parse("1bar"), empty);
    EXPECT_EQ(UiModel::parse("1bar|0+17:repeat:1/16"), empty);
}

TEST(UiModelParse, NamesAFactoryPatternWhateverTheBlockOrder)
{
    // Both blocks start at step 8, and canonical order puts the reverse, on the lower lane, before
    // the mute. The factory name is still found although the input lists them the other way round.
    // With the mute gone, the pattern is just Custom.
    const std::string parsed = UiModel::parse("1bar|8+8:mute:fadein,8+8:reverse:normal");
    EXPECT_NE(parsed.find(R"("text":"1bar|8+8:reverse:normal,8+8:mute:fadein")"),
              std::string::npos);
    EXPECT_NE(parsed.find(R"("name":"Reverse swell into 1")"), std::string::npos);
    EXPECT_NE(UiModel::parse("1bar|8+8:reverse:normal").find(R"("name":"Custom")"),
              std::string::npos);
}

// Naming looks the canonical text up; it must agree with the model's own naming.
TEST(UiModelParse, NamesAgreeWithTheCatalogue)
{
    std::vector<std::string> texts;
    for (const FactoryPattern& p : factoryPatterns())
    {
        const std::string text = p.text;
        texts.push_back(text);
        // The suffix gives the last block a chance of 50, a near miss for the lookup. Where it
        // makes the text unreadable, value_or supplies the default Pattern below, just as parse
        // does.
        texts.push_back(text + "?50");
    }
    for (const std::string& text : texts)
    {
        const Pattern read = Pattern::fromText(text).value_or(Pattern{});
        const std::string name = "\"name\":\"" + describePattern(read) + "\"";
        EXPECT_NE(UiModel::parse(text).find(name), std::string::npos) << text;
    }
}

TEST(UiModelParse, BlocksCarryTheirKeysInOrder)
{
    // Start and length are in ticks, so 4+4 reads as 48 and 48. Speed blocks add typed, true for
    // 1.25 and false for keep, which is a listed variant. Curve blocks add their text without the
    // refresh, which has its own key. For 1+16/16 the chance is 16 * 65536 plus bits 0 and 15:
    // 1048576 + 32769 = 1081345.
    const struct
    {
        const char* text;
        const char* block;
    } cases[] = {
        {"1bar|0+4:half:1.25-k",
         R"({"start":0,"length":48,"mode":"half","variant":0,"lane":0,"chance":100,"wet":100,)"
         R"("refresh":0,"speed":1.25,"keep":true,"typed":true})"},
        {"half|4+4:half:keep",
         R"({"start":48,"length":48,"mode":"half","variant":1,"lane":0,"chance":100,"wet":100,)"
         R"("refresh":0,"speed":0.5,"keep":true,"typed":false})"},
        {"1bar|0+16:filter:wob8%40?50",
         R"({"start":0,"length":192,"mode":"filter","variant":8,"lane":2,"chance":50,"wet":40,)"
         R"("refresh":0})"},
        {"1bar|8+8:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat-r1/4",
         R"({"start":96,"length":96,"mode":"custom","variant":0,"lane":0,"chance":100,"wet":100,)"
         R"("refresh":4,"curve":"0~0/72~0/72~72/144~72/144~144/192~144@96#repeat",)"
         R"("from":"repeat","keep":false})"},
        {"1bar|0+4:custom:0~0/192~96#custom-k",
         R"({"start":0,"length":48,"mode":"custom","variant":0,"lane":0,"chance":100,"wet":100,)"
         R"("refresh":0,"curve":"0~0/192~96#custom-k","from":"","keep":true})"},
        {"1bar|0+4:drawn:0~192/192~0#gate16",
         R"({"start":0,"length":48,"mode":"drawn","variant":0,"lane":1,"chance":100,"wet":100,)"
         R"("refresh":0,"curve":"0~192/192~0#gate16","shape":7})"},
        {"1bar|0+4:drawn:0~192/192~0",
         R"({"start":0,"length":48,"mode":"drawn","variant":0,"lane":1,"chance":100,"wet":100,)"
         R"("refresh":0,"curve":"0~192/192~0","shape":-1})"},
        {"1bar|0+4:filterdrawn:0~192/192~0#hpup",
         R"({"start":0,"length":48,"mode":"filterdrawn","variant":0,"lane":2,"chance":100,)"
         R"("wet":100,"refresh":0,"curve":"0~192/192~0#hpup"})"},
        // A cycle mask over sixteen passes is a seven-digit whole number and
        // must come out exactly, or the passes it names would be lost.
        {"1bar|0+4:repeat:1/16?1+16/16",
         R"({"start":0,"length":48,"mode":"repeat","variant":4,"lane":0,"chance":1081345,)"
         R"("wet":100,"refresh":0})"},
    };
    for (const auto& c : cases)
    {
        const std::string parsed = UiModel::parse(c.text);
        // The brackets around the expected block also prove that it is the only one and that
        // blocks is the last key.
        EXPECT_NE(parsed.find(std::string(R"("blocks":[)") + c.block + "]}"), std::string::npos)
            << c.text << "\n"
            << parsed;
    }
}

TEST(UiModelParse, FreeLengthsGiveTheirBeats)
{
    EXPECT_EQ(UiModel::parse("6.5beats|"),
              R"({"text":"6.5beats|","length":"6.5beats","beats":6.5,"name":"Empty","blocks":[]})");
}

TEST(UiModelParseSnippet, ReadsSnippetsAndRefusesPatterns)
{
    // The 3 in front is the span in steps, so it comes out as 36 ticks, and 1+2 as start 12 and
    // length 24. A text that begins with a pattern length is refused, and so is a snippet without
    // blocks.
    EXPECT_EQ(UiModel::parseSnippet("3|1+2:repeat:1/16"),
              R"({"text":"3|1+2:repeat:1/16","span":36,"blocks":[{"start":12,"length":24,)"
              R"("mode":"repeat","variant":4,"lane":0,"chance":100,"wet":100,"refresh":0}]})");
    EXPECT_EQ(UiModel::parseSnippet("1bar|0+4:repeat:1/16"), R"({"text":""})");
    EXPECT_EQ(UiModel::parseSnippet("4|"), R"({"text":""})");
}

TEST(UiModelCatalog, ListsTheModesInThePagesOrder)
{
    const std::string& catalog = UiModel::catalog();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the catalog begins with this text.
    EXPECT_EQ(catalog.rfind(R"({"steps":16,"ticksPerStep":12,"slots":12,"modes":[{"id":"repeat",)"
                            R"("label":"Repeat","tool":true,"lane":0,"caption":"Slice",)",
                            0),
              0u);
    // Normal appears as the Erase tool with no variants. The drawn mode right after it is listed
    // with tool false.
    EXPECT_NE(catalog.find(R"({"id":"normal","label":"Erase","tool":true,"lane":0,"caption":"",)"
                           R"("help":"Drag across steps to clear them.","defaultVariant":0,)"
                           R"("variants":[]},{"id":"drawn","label":"Drawn","tool":false,)"),
              std::string::npos);
    EXPECT_NE(catalog.find(R"("variants":[{"id":"tape","label":"1/2","group":""},)"
                           R"({"id":"keep","label":"1/2 keep pitch","group":""},)"),
              std::string::npos);
    EXPECT_NE(catalog.find(R"({"id":"silent","label":"Mute","group":"Level"})"), std::string::npos);
    EXPECT_NE(
        catalog.find(R"("curveUnit":192,"curveMaxLag":384,"curveMaxPoints":96,)"
                     R"("curveFitPoints":32,"curveCycleUnit":48,"bank":["1bar|0+16:half:tape",)"),
        std::string::npos);
    // The last ten characters close the bank, so the empty bar must be its final entry. The
    // searches above succeed only on a much longer text, so size() - 10 does not wrap around.
    EXPECT_EQ(catalog.substr(catalog.size() - 10), R"(,"1bar|"]})");
}

} // namespace
} // namespace kavel
