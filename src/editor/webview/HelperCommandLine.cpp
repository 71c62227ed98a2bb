/*
 * Turns the helper's arguments into a HelperPlacement, or nothing when they fit none of the four
 * forms. The option word and the exact argument count pick the form, then its operands go through
 * strict number parsing. An empty result makes main print the usage line and exit.
 */
#include "editor/webview/HelperCommandLine.h"

#include "editor/webview/WebViewProtocol.h"

#include <charconv>
#include <string>

namespace kavel::webview
{
namespace
{

template <typename Number> std::optional<Number> parseNumber(std::string_view text, int base = 10)
{
    // The whole text must be the number: from_chars stops at the first foreign character, so "12a"
    // leaves end short and is refused.
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// X window ids are printed in decimal by most tools and in hex by some.
std::optional<XWindowId> parseWindowId(std::string_view text)
{
    // from_chars takes no 0x prefix, so it is cut off first: "0x1f" gives 31, a bare "0x" fails as
    // empty text.
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    const auto id = hex ? parseNumber<XWindowId>(text.substr(2), 16) : parseNumber<XWindowId>(text);
    if (!id || *id == 0) return std::nullopt;
    return id;
}

std::optional<int> parseExtent(std::string_view text)
{
    const auto extent = parseNumber<int>(text);
    if (!extent || *extent < 1 || *extent > maxViewExtent) return std::nullopt;
    return extent;
}

} // namespace

std::optional<HelperPlacement> parseHelperCommandLine(int argc, const char* const* argv)
{
    const std::string_view option = argc >= 2 ? argv[1] : "";
    if (option == "--socket" && argc == 3)
    {
        // A bad id falls through to the nullopt at the end.
        if (const auto id = parseWindowId(argv[2]))
            return HelperPlacement{HelperPlacement::Kind::socket, *id, 0, 0};
    }
    else if (option == "--plug" && argc == 2)
    {
        return HelperPlacement{HelperPlacement::Kind::plug, 0, 0, 0};
    }
    else if (option == "--probe" && argc == 2)
    {
        return HelperPlacement{HelperPlacement::Kind::probe, 0, 0, 0};
    }
    else if (option == "--window" && argc == 4)
    {
        const auto width = parseExtent(argv[2]);
        const auto height = parseExtent(argv[3]);
        if (width && height)
            return HelperPlacement{HelperPlacement::Kind::window, 0, *width, *height};
    }
    return std::nullopt;
}

} // namespace kavel::webview
