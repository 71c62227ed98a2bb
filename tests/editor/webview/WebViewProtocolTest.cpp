// The line protocol between the launcher and the helper, in-process.

#include "editor/webview/WebViewProtocol.h"

#include <gtest/gtest.h>

namespace kavel::webview
{
namespace
{

// Each case pairs one line, without its line break, with the command it must parse to. Lines that
// are no valid command expect IgnoredCommand, so rejection is a value to compare like the others.
struct ParseCase
{
    const char* line;
    Command expected;
};

class ParseCommandTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseCommandTest, ReadsTheLine)
{
    EXPECT_EQ(parseCommand(GetParam().line), GetParam().expected) << GetParam().line;
}

// The URL is everything after the first space, further spaces included. Both sizes must lie in
// 1..16384: 16384 passes, while 0, 16385, -1 and a number too large for an int make the whole line
// ignored, with no clamping.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandTest,
    ::testing::Values(
        ParseCase{"url http://127.0.0.1:5000/?t=a b",
                  LoadUrlCommand{"http://127.0.0.1:5000/?t=a b"}},
        ParseCase{"size 640 480", ResizeCommand{640, 480}},
        ParseCase{"size 1 16384", ResizeCommand{1, 16384}},
        ParseCase{"url ", IgnoredCommand{}},         // no URL
        ParseCase{"urlhttp://x/", IgnoredCommand{}}, // no separator
        ParseCase{"URL http://x/", IgnoredCommand{}}, ParseCase{"size 640", IgnoredCommand{}},
        ParseCase{"size 640 480 2", IgnoredCommand{}}, ParseCase{"size 0 480", IgnoredCommand{}},
        ParseCase{"size 640 16385", IgnoredCommand{}}, ParseCase{"size -1 480", IgnoredCommand{}},
        ParseCase{"size 99999999999 480", IgnoredCommand{}},
        ParseCase{"size 640x480 1", IgnoredCommand{}}, ParseCase{"", IgnoredCommand{}},
        ParseCase{"reload", IgnoredCommand{}}));

TEST(FormatCommandTest, WhatIsFormattedParsesBack)
{
    const std::string url = "http://127.0.0.1:41234/index.html?token=0123abcd";
    const auto load = formatLoadUrl(url);
    ASSERT_TRUE(load);
    ASSERT_TRUE(load->ends_with('\n'));
    // The formatted text ends in a line break, but parseCommand takes the bare line, as
    // LineSplitter hands it out, so the last character is cut off first.
    EXPECT_EQ(parseCommand(std::string_view(*load).substr(0, load->size() - 1)),
              Command(LoadUrlCommand{url}));

    const auto resize = formatResize(800, 600);
    ASSERT_TRUE(resize);
    EXPECT_EQ(*resize, "size 800 600\n");
}

TEST(FormatCommandTest, RefusesWhatCouldNotBeReadAsOneCommand)
{
    EXPECT_FALSE(formatLoadUrl(""));
    // A line break would let the rest of the "URL" pass as another command.
    EXPECT_FALSE(formatLoadUrl("http://127.0.0.1/\nurl http://elsewhere/"));
    EXPECT_FALSE(formatLoadUrl("http://127.0.0.1/\r"));
    EXPECT_FALSE(formatResize(0, 100));
    EXPECT_FALSE(formatResize(100, maxViewExtent + 1));
}

TEST(LineSplitterTest, JoinsLinesSplitAcrossReads)
{
    LineSplitter splitter;
    splitter.append("load");
    EXPECT_FALSE(splitter.next());
    // The carriage return goes with the line break, which gives "loaded". The tail "plug 4" has no
    // line break yet and must stay buffered until "2\n" completes it as "plug 42".
    splitter.append("ed\r\nplug 4");
    EXPECT_EQ(splitter.next(), "loaded");
    EXPECT_FALSE(splitter.next());
    splitter.append("2\n\nlast\n");
    EXPECT_EQ(splitter.next(), "plug 42");
    // An empty line comes back as an empty string, which differs from the false result that means
    // no complete line is waiting.
    EXPECT_EQ(splitter.next(), "");
    EXPECT_EQ(splitter.next(), "last");
    EXPECT_FALSE(splitter.next());
}

TEST(LineSplitterTest, DropsAnOverlongLineWholeAndGoesOn)
{
    LineSplitter splitter(8);
    splitter.append("0123456789");
    EXPECT_FALSE(splitter.next());
    // These six characters would fit the limit of 8 by themselves, but they continue the line that
    // already overran it, so they are dropped up to the next line break.
    splitter.append("abcdef");
    EXPECT_FALSE(splitter.next());
    splitter.append("\nshort\n0123456789\nok\n");
    EXPECT_EQ(splitter.next(), "short");
    EXPECT_EQ(splitter.next(), "ok");
    EXPECT_FALSE(splitter.next());
}

} // namespace
} // namespace kavel::webview
