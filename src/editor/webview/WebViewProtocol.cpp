/*
 * Formats and parses the line commands that the editor sends to the helper, and cuts pipe bytes
 * into lines. WebViewProcess writes what the format functions return; the helper feeds its stdin
 * to a LineSplitter and hands each line to parseCommand. Extents pass the same range check on both
 * sides.
 */
#include "editor/webview/WebViewProtocol.h"

#include <charconv>

namespace kavel::webview
{
namespace
{

bool validExtent(int extent)
{
    return extent >= 1 && extent <= maxViewExtent;
}

std::optional<int> parseExtent(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !validExtent(value))
        return std::nullopt;
    return value;
}

std::optional<ResizeCommand> parseResize(std::string_view arguments)
{
    // Splits at the first space only, so "800 600 1" fails: the height text "600 1" is not wholly
    // a number.
    const auto space = arguments.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto width = parseExtent(arguments.substr(0, space));
    const auto height = parseExtent(arguments.substr(space + 1));
    if (!width || !height) return std::nullopt;
    return ResizeCommand{*width, *height};
}

} // namespace

std::optional<std::string> formatLoadUrl(std::string_view url)
{
    // A line break inside the URL would end the command early and make the rest a line of its own.
    if (url.empty() || url.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    std::string line = "url ";
    line += url;
    line += '\n';
    return line;
}

std::optional<std::string> formatResize(int width, int height)
{
    if (!validExtent(width) || !validExtent(height)) return std::nullopt;
    return "size " + std::to_string(width) + ' ' + std::to_string(height) + '\n';
}

Command parseCommand(std::string_view line)
{
    if (line.starts_with("url "))
    {
        const auto url = line.substr(4);
        if (!url.empty()) return LoadUrlCommand{std::string(url)};
    }
    else if (line.starts_with("size "))
    {
        if (const auto resize = parseResize(line.substr(5))) return *resize;
    }
    return IgnoredCommand{};
}

void LineSplitter::append(std::string_view bytes)
{
    buffered.append(bytes);
}

std::optional<std::string> LineSplitter::next()
{
    for (;;)
    {
        const auto newline = buffered.find('\n', scanned);
        if (newline == std::string::npos)
        {
            // Bounds memory while no newline comes; the flag outlives the cleared bytes so that
            // the line's remainder is dropped too.
            if (buffered.size() > maxLineLength)
            {
                droppingLongLine = true;
                buffered.clear();
            }
            scanned = buffered.size();
            return std::nullopt;
        }

        std::string line = buffered.substr(0, newline);
        buffered.erase(0, newline + 1);
        scanned = 0;
        // Also catches an overlong line whose newline came before the check above could run.
        if (droppingLongLine || line.size() > maxLineLength)
        {
            droppingLongLine = false;
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
}

void LineSplitter::clear()
{
    // Forgets a partial line, so one helper's leftovers never join the next one's output.
    buffered.clear();
    scanned = 0;
    droppingLongLine = false;
}

} // namespace kavel::webview
