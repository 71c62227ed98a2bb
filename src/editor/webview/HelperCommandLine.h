#pragma once

// The web view helper's command line. It says only where the view goes; the
// page URL arrives on stdin (see WebViewProtocol.h).

#include "editor/webview/GtkWebKitApi.h"

#include <optional>
#include <string_view>

namespace kavel::webview
{

inline constexpr std::string_view helperUsage =
    "usage: kavel-webview --socket <X window id> | --plug | --window <width> <height> | --probe";

// The exit status for a command line that does not parse (EX_USAGE).
inline constexpr int usageExitStatus = 64;

struct HelperPlacement
{
    enum class Kind
    {
        socket, // a plug inside the XEmbed host window `socketId`
        plug,   // a free plug whose id is printed for a host to embed
        window, // a top-level window of `width` x `height`
        probe,  // no view: exit 0 if GTK and WebKitGTK load here, 2 if not
    };
    Kind kind = Kind::window;
    XWindowId socketId = 0;
    int width = 0;
    int height = 0;
};

std::optional<HelperPlacement> parseHelperCommandLine(int argc, const char* const* argv);

} // namespace kavel::webview
