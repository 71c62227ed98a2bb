/*
 * Checks how the interface settings are read from and written to a small JSON file, with a
 * temporary folder for each test. Tests put raw JSON on disk through loadText, read it with
 * Settings::loadFrom and look at the scale and the notices object. The saving tests compare the
 * exact text written or load it again, and one makes the save fail. The last test goes through the
 * shared settings() record instead, which finds its file through XDG_CONFIG_HOME.
 */
#include "user/Settings.h"

#include "../juce/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

class SettingsTest : public ::testing::Test
{
protected:
    TempDir dir;
    // Declared after dir, whose path it needs. It matches the default path below XDG_CONFIG_HOME,
    // on which the shared-record test relies.
    juce::File file = dir.child("orvoKavel/ui_settings.json");

    Settings loadText(const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText(text);
        return Settings::loadFrom(file);
    }
};

} // namespace

TEST_F(SettingsTest, MissingOrCorruptFileGivesDefaults)
{
    for (const char* text :
         {"", "{ nope", "[1, 2]", "\"text\"", "\xff\xfe{}", "{\"scale\": 99999999999999999999999}"})
    {
        // The empty string stands for no file at all: it comes first in the list, so nothing has
        // been written to the path yet.
        const Settings s = text[0] == 0 ? Settings::loadFrom(file) : loadText(text);
        EXPECT_EQ(s.scale, 1.0f) << text;
        ASSERT_NE(s.notices, nullptr) << text;
        EXPECT_TRUE(s.notices->getProperties().isEmpty()) << text;
    }
}

TEST_F(SettingsTest, ScaleIsClampedOnLoading)
{
    // Numbers are held between 0.75 and 1.5: 2 becomes 1.5, and both 0.5 and -3 become 0.75. A
    // missing scale or a string, even one that spells a number, gives the default 1.
    const struct
    {
        const char* json;
        float scale;
    } cases[] = {
        {R"({"scale": 2})", 1.5f},     {R"({"scale": 0.5})", 0.75f}, {R"({"scale": 1.25})", 1.25f},
        {R"({"scale": "1.2"})", 1.0f}, {R"({"notices": {}})", 1.0f}, {R"({"scale": -3})", 0.75f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadText(c.json).scale, c.scale) << c.json;
}

TEST_F(SettingsTest, NoticesThatAreNoObjectLoadEmptyAndSaveEmpty)
{
    for (const char* json : {R"({"scale": 1.1, "notices": 5})", R"({"scale": 1.1, "notices": "x"})",
                             R"({"scale": 1.1, "notices": [1]})"})
    {
        const Settings s = loadText(json);
        EXPECT_TRUE(s.notices->getProperties().isEmpty()) << json;
        EXPECT_TRUE(s.save());
        EXPECT_EQ(file.loadFileAsString(), "{\n  \"scale\": 1.1,\n  \"notices\": {}\n}") << json;
    }
}

TEST_F(SettingsTest, SaveAndLoadRoundTrip)
{
    Settings s = Settings::loadFrom(dir.child("new/folder/ui_settings.json"));
    s.scale = 1.25f;
    s.notices->setProperty("news", false);
    s.notices->setProperty("dismissed", juce::String::fromUTF8("news:caf\xC3\xA9"));
    s.notices->setProperty("tipIndex", 3);
    s.notices->setProperty("tipDay", "2026-1-5");
    ASSERT_TRUE(s.save()); // creates the folders

    const juce::String text = s.file.loadFileAsString();
    // The notices come out in the order they were set, and the accented letter is written as plain
    // UTF-8, not as an escape.
    EXPECT_EQ(text, juce::String::fromUTF8(
                        "{\n  \"scale\": 1.25,\n  \"notices\": {\n"
                        "    \"news\": false,\n    \"dismissed\": \"news:caf\xC3\xA9\",\n"
                        "    \"tipIndex\": 3,\n    \"tipDay\": \"2026-1-5\"\n  }\n}"));

    const Settings back = Settings::loadFrom(s.file);
    EXPECT_EQ(back.scale, 1.25f);
    EXPECT_EQ(back.notices->getProperty("news"), juce::var(false));
    EXPECT_EQ(back.notices->getProperty("dismissed").toString(),
              juce::String::fromUTF8("news:caf\xC3\xA9"));
    EXPECT_EQ(static_cast<int>(back.notices->getProperty("tipIndex")), 3);
    EXPECT_EQ(back.notices->getProperty("tipDay").toString(), "2026-1-5");
    // Only the file itself is left in the folder.
    EXPECT_EQ(
        s.file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST_F(SettingsTest, SaveFailureIsSilentAndKeepsValues)
{
    // A regular file where the parent folder should be stops the save even for root, whom folder
    // permissions would not hold back.
    const juce::File blocker = dir.child("blocker");
    ASSERT_TRUE(blocker.replaceWithText("a file where the folder should be"));
    Settings s = Settings::loadFrom(blocker.getChildFile("orvoKavel/ui_settings.json"));
    s.scale = 1.5f;
    EXPECT_FALSE(s.save());
    EXPECT_EQ(s.scale, 1.5f);
}

TEST_F(SettingsTest, OneSharedRecordFromTheConfigFolder)
{
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.get().getFullPathName().toStdString());
    loadText(R"({"scale": 0.8, "notices": {"tips": false}})");
    EXPECT_EQ(Settings::defaultFile(), file);

    Settings& a = settings();
    Settings& b = settings();
    EXPECT_EQ(&a, &b);
    EXPECT_FLOAT_EQ(a.scale, 0.8f);
    EXPECT_EQ(a.notices->getProperty("tips"), juce::var(false));
    a.scale = 1.2f; // seen at once through the other reference
    EXPECT_EQ(b.scale, 1.2f);
}
