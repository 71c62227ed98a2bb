#pragma once

// The text lines the editor and the web view helper exchange over the
// helper's stdin and stdout. The page URL travels this way, never on the
// command line, because it carries a secret token and any local user can
// read a process's arguments.
//
// To the helper:   "url <URL>"      load the page (its origin becomes the only
//                                   one the view may navigate to)
//                  "size <w> <h>"   resize the view
// From the helper: "loaded"         a URL sent with "url" finished loading
//                  "failed"         ... or could not be loaded
//                  "plug <id>"      the X window id of a free-standing plug

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kavel::webview
{

inline constexpr std::string_view loadedReply = "loaded";
inline constexpr std::string_view failedReply = "failed";
inline constexpr std::string_view plugReplyPrefix = "plug ";

// Largest width or height the helper accepts, in pixels.
inline constexpr int maxViewExtent = 16384;

struct LoadUrlCommand
{
    std::string url;
    friend bool operator==(const LoadUrlCommand&, const LoadUrlCommand&) = default;
};

struct ResizeCommand
{
    int width = 0;
    int height = 0;
    friend bool operator==(const ResizeCommand&, const ResizeCommand&) = default;
};

// Lines the helper does not understand are ignored, so either side can grow.
struct IgnoredCommand
{
    friend bool operator==(const IgnoredCommand&, const IgnoredCommand&) = default;
};

using Command = std::variant<LoadUrlCommand, ResizeCommand, IgnoredCommand>;

// The command line for `url`, newline included; nothing when the URL is empty
// or holds a line break (which would smuggle in further commands).
std::optional<std::string> formatLoadUrl(std::string_view url);
// The command line for a resize, newline included; nothing when an extent is
// outside 1..maxViewExtent.
std::optional<std::string> formatResize(int width, int height);

// One line without its line break.
Command parseCommand(std::string_view line);

// Splits a byte stream into lines. A line longer than the limit is dropped
// whole, so a misbehaving peer cannot make the buffer grow without bound.
class LineSplitter
{
public:
    explicit LineSplitter(std::size_t lineLimit = 64 * 1024) : maxLineLength(lineLimit) {}

    void append(std::string_view bytes);
    // The next complete line without its "\n" (or "\r\n"), if one has arrived.
    std::optional<std::string> next();
    void clear();

private:
    std::size_t maxLineLength;
    std::string buffered;
    std::size_t scanned = 0;       // bytes of `buffered` known to hold no "\n"
    bool droppingLongLine = false; // skipping to the end of an overlong line
};

} // namespace kavel::webview
