/*
 * Tests how an update manifest is read, from single pieces up to the whole. Version parsing and
 * comparison come first, then the cursor that reads JSON strings and skips values, then
 * readManifest, which picks out the known members, and last UpdateCheck::applyManifest, which
 * turns a manifest into a cache entry. The rule that runs through the manifest tests is that
 * broken JSON rejects the whole document, while a well-formed value of an unexpected type is
 * passed over. Nothing here uses the network or a file.
 */
#include "update/UpdateManifest.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

using namespace updatemanifest_detail;

namespace
{

Version v(long a, long b, long c, bool pre = false)
{
    return Version{a, b, c, pre};
}

// Reads one string from the start of the text. What follows the closing quote is not looked at,
// and a partly filled `out` is discarded on failure.
std::optional<std::string> stringOf(const std::string& json)
{
    JsonCursor cur(json);
    std::string out;
    if (!cur.parseString(out)) return std::nullopt;
    return out;
}

bool skips(const std::string& json)
{
    // Succeeds only if the skipped value was the entire text apart from white space, so a skip
    // that stops early and leaves characters behind counts as a failure.
    JsonCursor cur(json);
    const bool ok = cur.skipValue() && cur.ok;
    cur.skipWs();
    return ok && cur.atEnd();
}

} // namespace

TEST(UpdateVersion, ParsesCoreAndFlags)
{
    // Outer white space and a single "v" or "V" are dropped, and missing parts become 0. A "-"
    // marks a pre-release only when it comes before any "+", so "1.0.0+b-1" is a normal release.
    // Leading zeros are plain decimal, which is why "08" is 8.
    EXPECT_EQ(parseVersion("1.2.3"), v(1, 2, 3));
    EXPECT_EQ(parseVersion("  v0.1.2 \n"), v(0, 1, 2));
    EXPECT_EQ(parseVersion("V3.4"), v(3, 4, 0));
    EXPECT_EQ(parseVersion("2"), v(2, 0, 0));
    EXPECT_EQ(parseVersion("1.2+build5"), v(1, 2, 0, false));
    EXPECT_EQ(parseVersion("0.1.1-beta"), v(0, 1, 1, true));
    EXPECT_EQ(parseVersion("0.1.1-beta+x"), v(0, 1, 1, true));
    EXPECT_EQ(parseVersion("1.0.0+b-1"), v(1, 0, 0, false));
    EXPECT_EQ(parseVersion("007.08"), v(7, 8, 0));
}

TEST(UpdateVersion, RejectsWhatIsNoVersion)
{
    // All but one of these must fail. The exception is "1.2.3-", where the text after the dash may
    // be empty; it shares the list and is singled out in the loop.
    for (const char* text : {"1.2.3.4", "1..2", "1.x", "-1", "", "   ", "v", "V", "1.", ".1", "+1",
                             "1.2.3-", "1 .2", "vv1", "1.2a", "x1"})
    {
        if (std::string(text) == "1.2.3-")
            EXPECT_TRUE(parseVersion(text).has_value()) << text; // core "1.2.3", pre-release
        else
            EXPECT_FALSE(parseVersion(text).has_value()) << "'" << text << "'";
    }
}

TEST(UpdateVersion, PartLimit)
{
    // A part may grow past 1,000,000 by one more digit only while it is not above it.
    EXPECT_EQ(parseVersion("1000000"), v(1000000, 0, 0));
    // The limit is tested before a digit is added. 1000000 is not above it, so one more digit may
    // follow, and 1000000 * 10 + 9 = 10000009 is the largest part possible. A ninth digit finds
    // 10000000 already above the limit and fails, long before the number could overflow.
    EXPECT_EQ(parseVersion("10000000"), v(10000000, 0, 0));
    EXPECT_EQ(parseVersion("10000009"), v(10000009, 0, 0));
    EXPECT_FALSE(parseVersion("100000000").has_value());
    EXPECT_FALSE(parseVersion("1.99999999999999999999").has_value());
}

TEST(UpdateVersion, Ordering)
{
    // The candidate comes first and the current version second. If either can't be parsed the
    // answer is false, so unreadable text never announces an update.
    EXPECT_TRUE(isNewerVersion("v0.1.2", "0.1.1"));
    EXPECT_FALSE(isNewerVersion("0.1.1", "0.1.1"));
    EXPECT_FALSE(isNewerVersion("0.1.1-beta", "0.1.1"));
    EXPECT_TRUE(isNewerVersion("0.1.1", "0.1.1-beta"));
    EXPECT_FALSE(isNewerVersion("0.1.1-rc2", "0.1.1-rc1")); // both pre-releases of one version
    EXPECT_TRUE(isNewerVersion("0.2", "0.1.9"));
    EXPECT_TRUE(isNewerVersion("1.0.0", "0.99.99"));
    EXPECT_FALSE(isNewerVersion("0.1.0", "0.1.1"));
    EXPECT_TRUE(isNewerVersion("0.1.2-beta", "0.1.1")); // a newer core wins even as pre-release
    EXPECT_FALSE(isNewerVersion("1.2.3.4", "0.1.1"));
    EXPECT_FALSE(isNewerVersion("9.9.9", "nonsense"));
}

TEST(UpdateManifestString, Escapes)
{
    EXPECT_EQ(stringOf(R"("\u00e9")"), "\xC3\xA9");
    EXPECT_EQ(stringOf(R"("\u00E9")"), "\xC3\xA9");
    // A surrogate pair is joined into one character: 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600,
    // which takes four bytes in UTF-8. Encoding the halves separately would give invalid UTF-8.
    EXPECT_EQ(stringOf(R"("\ud83d\ude00")"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(stringOf(R"("\uD83D\uDE00")"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(stringOf(R"("\u20ac")"), "\xE2\x82\xAC");
    EXPECT_EQ(stringOf(R"("\u0041")"), "A");
    // White space before the opening quote is skipped, and all eight short escapes of JSON are
    // covered.
    EXPECT_EQ(stringOf(R"(  "a\"b\\c\/d\b\f\n\r\t")"), "a\"b\\c/d\b\f\n\r\t");
    EXPECT_EQ(stringOf("\"caf\xC3\xA9\""), "caf\xC3\xA9"); // raw UTF-8 passes through
}

TEST(UpdateManifestString, Failures)
{
    EXPECT_FALSE(stringOf(R"("\ude00")"));       // low surrogate alone
    EXPECT_FALSE(stringOf(R"("\ud83d")"));       // high surrogate without its pair
    EXPECT_FALSE(stringOf(R"("\ud83dx")"));      // high surrogate followed by text
    EXPECT_FALSE(stringOf(R"("\ud83d\u0041")")); // high surrogate followed by a non-surrogate
    EXPECT_FALSE(stringOf(R"("\ud83d\ud83d")")); // two high surrogates
    EXPECT_FALSE(stringOf(R"("\u00g9")"));       // bad hexadecimal digit
    EXPECT_FALSE(stringOf(R"("\u00")"));         // cut short
    EXPECT_FALSE(stringOf(R"("\x41")"));         // unknown escape
    EXPECT_FALSE(stringOf(R"("\a")"));
    EXPECT_FALSE(stringOf("\"a\nb\"")); // control character
    EXPECT_FALSE(stringOf("\"a\tb\""));
    EXPECT_FALSE(stringOf("\"abc")); // no closing quote
    // The text ends right after the backslash, so there is no character left to complete the
    // escape.
    EXPECT_FALSE(stringOf("\"abc\\"));
    EXPECT_FALSE(stringOf("abc"));
    EXPECT_FALSE(stringOf(""));
}

TEST(UpdateManifestSkip, Values)
{
    // "007" is accepted although strict JSON forbids leading zeros. Skipping only has to find
    // where a value ends.
    for (const char* ok :
         {"0", "-1", "12.5", "1e5", "1E+5", "-0.5e-3", "007", "true", "false", "null", "[]", "{}",
          "[1, \"a\", [true, null], {}]", "{\"a\": {\"b\": [1, 2]}, \"c\": 3}", " \"x\" "})
        EXPECT_TRUE(skips(ok)) << ok;
    for (const char* bad :
         {"",    "-",    "1.",    ".5",        "1e",       "1e+",    "tru",         "True",
          "nul", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":}", "{a: 1}", "{\"a\": 1,}", "[",
          "{",   "'x'",  "+1",    "NaN"})
        EXPECT_FALSE(skips(bad)) << bad;
}

TEST(UpdateManifestSkip, DeepNestingFailsInsteadOfOverflowing)
{
    // The brackets are balanced, so the syntax is fine and only a limit on depth can make this
    // fail. Without one, a parser that calls itself for each level could run out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(skips(deep));
}

TEST(UpdateManifest, ReadsMembers)
{
    // The unknown members "product" and "extra" hold nested values that must be skipped as a whole
    // for the members after them to be found.
    const auto m = readManifest(R"({
        "product": {"name": "orvoKavel", "list": [1, 2, {"x": null}]},
        "version": "  0.2.0 ",
        "notes": "  Faster.\n",
        "downloadUrl": " https://example.invalid/dl ",
        "news": {"id": " n1 ", "text": " Hello ", "url": " https://a.invalid/n ",
                 "ends": " 2030-01-02T03:04:05Z ", "extra": [1]}
    }  )");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->version, "0.2.0");
    // The notes keep their spaces and line end, unlike the other strings, which are trimmed.
    EXPECT_EQ(m->notes, "  Faster.\n");
    EXPECT_EQ(m->downloadUrl, "https://example.invalid/dl");
    EXPECT_EQ(m->newsId, "n1");
    EXPECT_EQ(m->newsText, "Hello");
    EXPECT_EQ(m->newsUrl, "https://a.invalid/n");
    EXPECT_EQ(m->newsEnds, "2030-01-02T03:04:05Z");
}

TEST(UpdateManifest, Rejections)
{
    EXPECT_FALSE(readManifest(R"({"version": "0.2.0"} x)")); // trailing text
    EXPECT_FALSE(readManifest(R"({"version": "0.2.0"}})"));
    // The JSON is valid here. It is rejected because a version is required and a number does not
    // count as one.
    EXPECT_FALSE(readManifest(R"({"version": 2})")); // a number version is skipped
    EXPECT_FALSE(readManifest(R"({"version": "   "})"));
    EXPECT_FALSE(readManifest("{}"));
    EXPECT_FALSE(readManifest(""));
    EXPECT_FALSE(readManifest("[]"));
    EXPECT_FALSE(readManifest(R"({"version": "0.2.0",})"));
    EXPECT_FALSE(readManifest(R"({"version": "0.2.0" "notes": "x"})"));
    EXPECT_FALSE(readManifest(R"({"version": "0.2.0")"));
    // Reading the version first does not help: a bad escape in an optional member rejects
    // everything.
    EXPECT_FALSE(readManifest(R"({"version": "0.2.0", "notes": "\ude00"})"));
    // Skipping still checks what it skips, so a misspelt literal in a member nobody uses is an
    // error too.
    EXPECT_FALSE(readManifest(R"({"version": "0.2.0", "other": tru})"));
    EXPECT_FALSE(readManifest(R"(<html>{"version": "0.2.0"}</html>)"));
    EXPECT_FALSE(readManifest("{\"version\": \"0.2\x01\"}"));
}

TEST(UpdateManifest, AcceptsByteOrderMarkAndWhiteSpace)
{
    const auto m = readManifest("\xEF\xBB\xBF \n {\"version\":\"1.0\"}\n\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->version, "1.0");
    // One byte order mark is dropped. A second one is ordinary text before the object and makes
    // the manifest invalid.
    EXPECT_FALSE(readManifest("\xEF\xBB\xBF\xEF\xBB\xBF{\"version\":\"1.0\"}"));
}

TEST(UpdateManifest, WrongTypesAreSkipped)
{
    const auto m = readManifest(
        R"({"version": "1.0", "notes": 5, "downloadUrl": ["x"], "news": "not an object"})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->notes, "");
    EXPECT_EQ(m->downloadUrl, "");
    EXPECT_EQ(m->newsId, "");
}

TEST(UpdateManifest, NewsNeedsIdTextAndEnds)
{
    // News is taken whole or not at all. With "ends" missing, the id, text and link are emptied
    // even though they were read.
    auto m =
        readManifest(R"({"version": "1.0", "news": {"id": "n", "text": "t", "url": "https://x"}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->newsId, "");
    EXPECT_EQ(m->newsText, "");
    EXPECT_EQ(m->newsUrl, "");
    EXPECT_EQ(m->newsEnds, "");

    // The text is only a space, which trims to nothing and counts as missing.
    m = readManifest(
        R"({"version": "1.0", "news": {"id": "n", "text": " ", "ends": "2030-01-01"}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->newsId, "");

    m = readManifest(
        R"({"version": "1.0", "news": {"id": "n", "text": "t", "ends": "2030-01-01"}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->newsId, "n"); // a missing "url" is allowed
    EXPECT_EQ(m->newsUrl, "");

    m = readManifest(R"({"version": "1.0", "news": {}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->newsId, "");
}

TEST(UpdateManifest, ApplyToCache)
{
    UpdateCheck::Cache before;
    before.remoteVersion = "0.0.9";
    // A recognisable time, to show further down that applying a manifest leaves it alone.
    before.lastCheckedAtMs = 42;

    // Not a manifest: unchanged.
    EXPECT_EQ(UpdateCheck::applyManifest(before, "{\"version\": 1}", "0.1.1"), before);

    // The last argument is the running version, against which the manifest's version is compared.
    auto c = UpdateCheck::applyManifest(before,
                                        R"({"version": "v0.1.2", "news": {"id": "n", "text": "t",
                                            "url": "http://plain.invalid/", "ends": "2030-01-02T00:00:00Z"}})",
                                        "0.1.1");
    EXPECT_TRUE(c.updateAvailable);
    // The version is stored as written, with its "v"; the prefix is ignored only when comparing.
    EXPECT_EQ(c.remoteVersion, "v0.1.2");
    EXPECT_EQ(c.notes, "");
    EXPECT_EQ(c.newsId, "n");
    EXPECT_EQ(c.newsUrl, ""); // plain http link emptied
    EXPECT_EQ(c.newsEndsMs, juce::int64(1893542400000));
    EXPECT_EQ(c.lastCheckedAtMs, 42);

    // Starts again from `before`, so nothing from the previous result carries over. The link's
    // scheme is matched without regard to case.
    c = UpdateCheck::applyManifest(before,
                                   R"({"version": "0.1.1", "news": {"id": "n", "text": "t",
                                       "url": "HTTPS://secure.invalid/", "ends": "2030-01-02T00:00:00Z"}})",
                                   "0.1.1");
    EXPECT_FALSE(c.updateAvailable);
    EXPECT_EQ(c.newsUrl, "HTTPS://secure.invalid/");

    EXPECT_FALSE(UpdateCheck::applyManifest(before, R"({"version": "0.1.1-beta"})", "0.1.1")
                     .updateAvailable);
    EXPECT_TRUE(UpdateCheck::applyManifest(before, R"({"version": "0.1.1"})", "0.1.1-beta")
                    .updateAvailable);
    // "next" is a valid string, so the manifest itself can be read, but it does not parse as a
    // version and so is not newer.
    EXPECT_FALSE(
        UpdateCheck::applyManifest(before, R"({"version": "next"})", "0.1.1").updateAvailable);
}
