#pragma once

// The version manifest reader: versions and the strict JSON cursor.
// Plain C++; the texts are UTF-8 bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace updatemanifest_detail
{

// White space at both ends removed (the characters isspace accepts).
std::string trim(std::string_view text);

struct Version
{
    long major = 0;
    long minor = 0;
    long patch = 0;
    bool preRelease = false;
    bool operator==(const Version&) const = default;
};

// A version text, or nothing when it is not one.
std::optional<Version> parseVersion(std::string_view text);

// Whether `remote` names a newer version than `installed`: false unless both
// are versions; the greater (major, minor, patch) wins; when equal, only an
// installed pre-release against a remote release counts as newer.
bool isNewerVersion(std::string_view remote, std::string_view installed);

// A strict reader over the manifest text. Every failure clears `ok`.
struct JsonCursor
{
    std::string_view text;
    std::size_t length = 0;
    std::size_t pos = 0;
    bool ok = true;

    explicit JsonCursor(std::string_view t) : text(t), length(t.size()) {}

    bool atEnd() const { return pos >= length; }
    char peek() const { return atEnd() ? '\0' : text[pos]; }
    bool fail()
    {
        ok = false;
        return false;
    }
    void skipWs();
    // Skips white space, then requires `c` and steps over it.
    bool expect(char c);
    // Skips white space, then reads a string into `out` (UTF-8).
    bool parseString(std::string& out);
    // Skips white space, then one value of any kind.
    bool skipValue();

private:
    bool readHex4(unsigned& out);
    bool skipNumber();
    bool skipWord(std::string_view word);
    int depth = 0;
};

// What an accepted manifest gives; every text trimmed except `notes`.
struct Manifest
{
    std::string version;
    std::string notes;
    std::string downloadUrl;
    std::string newsId;
    std::string newsText;
    std::string newsUrl; // as written; the update check empties a non-https link
    std::string newsEnds;
};

// Reads a manifest; nothing when the reading fails or no version is named.
std::optional<Manifest> readManifest(std::string_view text);

} // namespace updatemanifest_detail
