/*
 * Reads the version manifest, a small JSON object, and compares version numbers. A cursor moves
 * once through the text without building a tree: wanted strings are decoded and kept, and
 * everything else is checked for form and skipped. The skipping, string and number routines share
 * the cursor's position, and each leaves it just past what it consumed. A failure is handed up
 * through every caller, so one syntax error refuses the whole manifest. Version parsing is
 * separate and works on plain strings.
 */
#include "update/UpdateManifest.h"

#include <cctype>

namespace updatemanifest_detail
{

namespace
{

bool isWs(char c)
{
    // The cast matters because a plain char may be negative for bytes from 0x80 up, and
    // std::isspace is undefined for such values.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Deep nesting is refused so that a hostile manifest cannot exhaust the stack.
constexpr int maxDepth = 256;

// Writes one code point as one to four bytes. For 0x20AC the third branch gives E2 82 AC.
// parseString() refuses lone surrogates and its pairs reach 0x10FFFF at most, so four bytes
// suffice.
void appendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string trim(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isWs(text[b]))
        ++b;
    while (e > b && isWs(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

// Accepts one to three numeric parts with an optional "v" in front and a "-" or "+" suffix.
// "v1.2-beta" gives 1, 2, 0 with preRelease set; missing parts count as 0.
std::optional<Version> parseVersion(std::string_view input)
{
    std::string text = trim(input);
    if (text.empty()) return std::nullopt;
    // `t` and `core` are views into `text`, so `text` must stay alive and unchanged until the
    // parts have been read.
    std::string_view t = text;
    if (t.front() == 'v' || t.front() == 'V') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;

    Version v;
    const std::size_t cut = t.find_first_of("-+");
    // The first of the two signs decides: "1.2.0-rc1" is a pre-release, while "1.2.0+5-x" is not,
    // since its "-" belongs to the build suffix.
    if (cut != std::string_view::npos) v.preRelease = t[cut] == '-';
    const std::string_view core = t.substr(0, cut);
    if (core.empty()) return std::nullopt;

    long parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    for (;;)
    {
        if (count == 3) return std::nullopt;                         // a fourth part
        // Catches "1..2" as well as "1.", where the step past the dot reaches the end of the core.
        if (i >= core.size() || core[i] == '.') return std::nullopt; // an empty part
        long value = 0;
        while (i < core.size() && core[i] != '.')
        {
            const char c = core[i];
            if (c < '0' || c > '9') return std::nullopt;
            // Tested before each further digit, so a value stays at or below 10000009 and cannot
            // overflow a long of 32 bits.
            if (value > 1000000) return std::nullopt;
            value = value * 10 + (c - '0');
            ++i;
        }
        parts[count++] = value;
        if (i >= core.size()) break;
        ++i; // the "."
    }
    v.major = parts[0];
    v.minor = parts[1];
    v.patch = parts[2];
    return v;
}

// An unreadable version on either side gives false, so no update is announced on a guess.
bool isNewerVersion(std::string_view remote, std::string_view installed)
{
    const auto r = parseVersion(remote);
    const auto l = parseVersion(installed);
    if (!r || !l) return false;
    if (r->major != l->major) return r->major > l->major;
    if (r->minor != l->minor) return r->minor > l->minor;
    if (r->patch != l->patch) return r->patch > l->patch;
    // With equal numbers only the step from pre-release to release counts: "1.2.0" is newer than
    // "1.2.0-rc1", but "1.2.0-rc2" is not, as the suffix text is never compared.
    return l->preRelease && !r->preRelease;
}

void JsonCursor::skipWs()
{
    while (pos < length && isWs(text[pos]))
        ++pos;
}

bool JsonCursor::expect(char c)
{
    skipWs();
    // The end test is needed besides peek(), so that whatever peek() gives at the end of the text
    // cannot pass for a match.
    if (peek() != c || atEnd()) return fail();
    ++pos;
    return true;
}

// Takes exactly four digits in either case, shifting the value by one hex digit each time: "00e9"
// gives 0xE9.
bool JsonCursor::readHex4(unsigned& out)
{
    out = 0;
    for (int k = 0; k < 4; ++k)
    {
        if (atEnd()) return fail();
        const char c = text[pos++];
        unsigned d = 0;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            return fail();
        out = out * 16 + d;
    }
    return true;
}

// Decodes the escapes into `out`, which holds a partial string after a failure. Bytes from 0x80 up
// are copied as they stand, without checking that they form valid UTF-8.
bool JsonCursor::parseString(std::string& out)
{
    out.clear();
    skipWs();
    if (atEnd() || text[pos] != '"') return fail();
    ++pos;
    for (;;)
    {
        if (atEnd()) return fail();
        const char c = text[pos++];
        if (c == '"') return true;
        // JSON wants control characters escaped. Without the cast, bytes from 0x80 up could
        // compare as negative and be refused too.
        if (static_cast<unsigned char>(c) < 0x20) return fail();
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (atEnd()) return fail();
        const char e = text[pos++];
        switch (e)
        {
        case '"':
        case '\\':
        case '/':
            out += e;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u':
        {
            unsigned cp = 0;
            if (!readHex4(cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(); // a low surrogate alone
            if (cp >= 0xD800 && cp <= 0xDBFF)
            {
                // Both characters of the second escape are tested, with the bounds first so that
                // the text is not read past its end.
                if (pos + 1 >= length || text[pos] != '\\' || text[pos + 1] != 'u')
                    return fail(); // a high surrogate without its pair
                pos += 2;
                unsigned low = 0;
                if (!readHex4(low)) return false;
                if (low < 0xDC00 || low > 0xDFFF) return fail();
                // Each half carries ten bits. For D83D and DE00 that is 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, cp);
            break;
        }
        default:
            return fail();
        }
    }
}

// Checks the form only and computes no value. Digits are required before the point, after it and
// in the exponent, so "-", "1." and "2e+" fail.
bool JsonCursor::skipNumber()
{
    auto digits = [this]
    {
        const std::size_t start = pos;
        while (pos < length && text[pos] >= '0' && text[pos] <= '9')
            ++pos;
        return pos > start;
    };
    if (peek() == '-' && !atEnd()) ++pos;
    if (!digits()) return fail();
    if (!atEnd() && text[pos] == '.')
    {
        ++pos;
        if (!digits()) return fail();
    }
    if (!atEnd() && (text[pos] == 'e' || text[pos] == 'E'))
    {
        ++pos;
        if (!atEnd() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        if (!digits()) return fail();
    }
    return true;
}

bool JsonCursor::skipWord(std::string_view word)
{
    // Near the end substr() returns a shorter piece, so "tru" simply compares unequal. The
    // position must not lie beyond the end, which skipValue() has checked. A longer word such as
    // "nullx" passes here and fails at the caller, which expects a comma or a closing bracket
    // next.
    if (text.substr(pos, word.size()) != word) return fail();
    pos += word.size();
    return true;
}

// Calls itself for the contents of arrays and objects, so strings and nested values inside skipped
// parts must be well formed too.
bool JsonCursor::skipValue()
{
    skipWs();
    if (atEnd()) return fail();
    const char c = text[pos];
    if (c == '"')
    {
        std::string ignored;
        return parseString(ignored);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return skipNumber();
    if (c == 't') return skipWord("true");
    if (c == 'f') return skipWord("false");
    if (c == 'n') return skipWord("null");
    if (c != '[' && c != '{') return fail();

    // Every successful way out lowers the depth again, so it counts open brackets and not all
    // brackets seen. A failure leaves it raised, which does not matter because the whole read ends
    // there.
    if (++depth > maxDepth) return fail();
    ++pos;
    // Remembering the matching bracket is what refuses mixed pairs such as "[1}".
    const char close = c == '[' ? ']' : '}';
    skipWs();
    if (peek() == close && !atEnd())
    {
        ++pos;
        --depth;
        return true;
    }
    for (;;)
    {
        if (c == '{')
        {
            std::string key;
            if (!parseString(key) || !expect(':')) return false;
        }
        if (!skipValue()) return false;
        skipWs();
        if (atEnd()) return fail();
        const char next = text[pos++];
        if (next == close) break;
        // After a comma the loop demands another member or value, so a trailing comma as in "[1,]"
        // fails on the next round.
        if (next != ',') return fail();
    }
    --depth;
    return true;
}

namespace
{

// Reads the members of an object whose "{" has just been passed. For each
// member whose value is a string and whose key `want` accepts, `take` gets the
// key and the string; every other value is skipped. `nested` is called for an
// object value whose key it accepts (it reads that object itself).
template <typename Want, typename Take, typename Nested>
bool readMembers(JsonCursor& cur, Want want, Take take, Nested nested)
{
    cur.skipWs();
    if (!cur.atEnd() && cur.peek() == '}')
    {
        ++cur.pos;
        return true;
    }
    for (;;)
    {
        std::string key;
        if (!cur.parseString(key) || !cur.expect(':')) return false;
        cur.skipWs();
        // A wanted key with a value of another type falls through to skipValue() and counts as
        // absent: "version": 2 is not taken as a version.
        if (!cur.atEnd() && cur.peek() == '"' && want(key))
        {
            std::string value;
            if (!cur.parseString(value)) return false;
            take(key, std::move(value));
        }
        else if (!cur.atEnd() && cur.peek() == '{' && nested(key, true))
        {
            ++cur.pos;
            // The first call only asks whether the key is wanted; this second one reads the
            // members, which is why the "{" is passed in between.
            if (!nested(key, false)) return false;
        }
        else if (!cur.skipValue())
            return false;
        cur.skipWs();
        if (cur.atEnd()) return cur.fail();
        const char next = cur.text[cur.pos++];
        if (next == '}') return true;
        if (next != ',') return cur.fail();
    }
}

} // namespace

// Gives nothing unless the text is one complete object with a non-blank version string. Unknown
// members are allowed, and when a wanted key is repeated the last string wins.
std::optional<Manifest> readManifest(std::string_view text)
{
    JsonCursor cur(text);
    // Passes over a UTF-8 byte order mark, which would otherwise stand where the "{" is expected.
    if (cur.length > 2 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        cur.pos = 3;
    if (!cur.expect('{')) return std::nullopt;

    bool hasVersion = false;
    Manifest m;
    // News fields are collected apart from the manifest, so that an incomplete item never reaches
    // it in part.
    std::string newsId, newsText, newsUrl, newsEnds;

    auto readNews = [&](const std::string& key, bool ask) -> bool
    {
        if (ask) return key == "news";
        // A later "news" object replaces an earlier one.
        newsId.clear();
        newsText.clear();
        newsUrl.clear();
        newsEnds.clear();
        return readMembers(
            cur,
            [](const std::string& k)
            { return k == "id" || k == "text" || k == "url" || k == "ends"; },
            [&](const std::string& k, std::string v)
            {
                if (k == "id")
                    newsId = trim(v);
                else if (k == "text")
                    newsText = trim(v);
                else if (k == "url")
                    newsUrl = trim(v);
                else
                    newsEnds = trim(v);
            },
            [](const std::string&, bool) { return false; });
    };

    const bool read = readMembers(
        cur,
        [](const std::string& k) { return k == "version" || k == "notes" || k == "downloadUrl"; },
        [&](const std::string& k, std::string v)
        {
            if (k == "version")
            {
                m.version = trim(v);
                hasVersion = true;
            }
            else if (k == "notes")
                m.notes = std::move(v);
            else
                m.downloadUrl = trim(v);
        },
        readNews);
    if (!read || !cur.ok) return std::nullopt;

    cur.skipWs();
    if (!cur.atEnd()) return std::nullopt; // trailing text
    // A version of blanks only is empty after trimming and is refused like a missing one.
    if (!hasVersion || m.version.empty()) return std::nullopt;

    // The news counts only with an id, a text and an end date; the link is optional. An incomplete
    // item is dropped without refusing the manifest, so the version is still used.
    if (!newsId.empty() && !newsText.empty() && !newsEnds.empty())
    {
        m.newsId = newsId;
        m.newsText = newsText;
        m.newsUrl = newsUrl;
        m.newsEnds = newsEnds;
    }
    return m;
}

} // namespace updatemanifest_detail
