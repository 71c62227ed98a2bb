#include "editor/webview/WebKitEnvironment.h"

#include <cstdlib>

namespace kavel::webview
{

void prepareWebKitEnvironment()
{
    // XEmbed exists on X11 only, and the editor's window is an X11 window
    // (through XWayland in a Wayland session): GTK must not pick Wayland.
    ::setenv("GDK_BACKEND", "x11", 1);
}

} // namespace kavel::webview
