// What crosses the web view: packing, unpacking and the page's files.

#include "editor/WebJson.h"
#include "editor/WebResources.h"
#include "user/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Lets a test write a value as JSON text; it reads with the framework's parser, not with jsontext.
juce::var parsed(const char* json)
{
    return juce::JSON::parse(json);
}

TEST(WebPacking, WritesPureAsciiCompactJson)
{
    const struct
    {
        juce::var value;
        const char* packed;
    } cases[] = {
        {juce::String(juce::CharPointer_UTF8("\xc3\xa9")), "json:\"\\u00e9\""},
        {true, "json:true"},
        {juce::var(), "json:null"},
        {juce::String(juce::CharPointer_UTF8("\xf0\x9f\x8e\xb5")), "json:\"\\ud83c\\udfb5\""},
        {juce::String("a\"b\\c\nd\x01"), "json:\"a\\\"b\\\\c\\nd\\u0001\""},
        {3, "json:3"},
        {0.1, "json:0.1"},
        {1e-20, "json:1e-20"},
        {1e300, "json:1e+300"},
        {1.2345678901234567e20, "json:1.2345678901234567e+20"},
        {std::nan(""), "json:null"},
        {-2.5, "json:-2.5"},
        {parsed("{\"z\":1,\"a\":[1,2,{\"k\":false}],\"m\":\"x\"}"),
         "json:{\"z\":1,\"a\":[1,2,{\"k\":false}],\"m\":\"x\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webjson::pack(c.value), juce::String(c.packed)) << c.packed;
}

TEST(WebPacking, WhatIsWrittenReadsBackToTheSameText)
{
    // Plain digits for 1e300 or 1.2e20 overflow the framework's reader.
    for (const char* json : {"[0.1, 1e+300, -0.0, 1.23456789012345678e20, -4.5e-310]",
                             R"({"a": [1e21, 0.30000000000000004], "b": -9223372036854775807})"})
    {
        // The comparison is between texts, written once from the value and once from what was read
        // back, so a lost digit or the lost sign of -0.0 would show.
        const juce::String written = webjson::write(parsed(json), true);
        juce::var reread;
        ASSERT_TRUE(jsontext::read(written, reread)) << written;
        EXPECT_EQ(webjson::write(reread, true), written);
    }
}

TEST(WebPacking, UnicodeTextWithoutAsciiOnlyStaysUtf8)
{
    const juce::String text(juce::CharPointer_UTF8("caf\xc3\xa9"));
    // The second argument asks for ASCII only; with false, the é is written as its own bytes and
    // not as an escape.
    EXPECT_EQ(webjson::write(text, false), "\"" + text + "\"");
}

TEST(WebPacking, UnpacksOnlyATaggedArray)
{
    const auto args = [](juce::Array<juce::var> given) { return webjson::unpackArguments(given); };

    // One tagged string that holds an array becomes the argument list itself, here the number 1
    // and the text "a".
    const auto two = args({"json:[1,\"a\"]"});
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(int(two[0]), 1);
    EXPECT_EQ(two[1].toString(), "a");

    // A tagged object, tagged text that is no JSON, an array without the tag, and a tag with
    // nothing after it. Each stays a single argument, with its tag still on.
    for (const char* whole : {"json:{}", "json:not json", "[1,2]", "json:"})
    {
        const auto one = args({whole});
        ASSERT_EQ(one.size(), 1) << whole;
        EXPECT_EQ(one[0].toString(), whole);
    }
    // A list that already has two arguments stays at two, tag or no tag.
    const auto several = args({"json:[1]", 2});
    EXPECT_EQ(several.size(), 2);
    EXPECT_EQ(args({}).size(), 0);
}

TEST(WebResources, ServesExactNamesOnly)
{
    const struct
    {
        // A query or fragment is cut off and one leading slash dropped; what remains must match
        // exactly, including case and folder. With nothing left, the index page is served. Sound
        // and SVG files go out as plain binary data.
        const char* path;
        const char* mime; // nullptr: nothing served
    } cases[] = {
        {"", "text/html; charset=utf-8"},
        {"/", "text/html; charset=utf-8"},
        {"?x=1#top", "text/html; charset=utf-8"},
        {"/index.html#y", "text/html; charset=utf-8"},
        {"app.css", "text/css; charset=utf-8"},
        {"app.js?v=2", "text/javascript; charset=utf-8"},
        {"model.js", "text/javascript; charset=utf-8"},
        {"fonts/Sora-Bold.ttf#x", "font/ttf"},
        {"fonts/Unbounded-Black.ttf", "font/ttf"},
        {"fonts/groove.flac", "application/octet-stream"},
        {"fonts/orvokavel-wordmark.svg", "application/octet-stream"},
        {"APP.JS", nullptr},
        {"App.js", nullptr},
        {"fonts/app.js", nullptr},
        {"groove.flac", nullptr},
        {"fonts/sora-bold.ttf", nullptr},
        {"../index.html", nullptr},
        {"//index.html", nullptr},
    };
    for (const auto& c : cases)
    {
        const auto found = findWebResource(c.path);
        if (c.mime == nullptr)
        {
            EXPECT_FALSE(found.has_value()) << c.path;
            // There is no resource to look into, so the checks below are skipped.
            continue;
        }
        ASSERT_TRUE(found.has_value()) << c.path;
        EXPECT_EQ(found->mimeType, juce::String(c.mime)) << c.path;
        EXPECT_GT(found->size, 0) << c.path;
    }
    const auto page = findWebResource("");
    // The size is passed along, so the check does not rely on a zero byte after the data.
    EXPECT_TRUE(juce::String(page->data, size_t(page->size)).startsWith("<!doctype html>"));
}
} // namespace
