#include "editor/webview/WebKitEnvironment.h"

#include <cstdlib>

namespace kavel::webview
{

void prepareWebKitEnvironment()
{
    // XEmbed exists on X11 only, and the editor's window is an X11 window
    // (through XWayland in a Wayland session): GTK must not pick Wayland.
    ::setenv("GDK_BACKEND", "x11", 1);

    // Nothing else is needed, checked with WebKitGTK 2.50 as root under Xvfb
    // without a GPU:
    // - the 4.0/4.1 API starts the web content process without the
    //   bubblewrap sandbox unless asked to, so no sandbox variable is set;
    // - without a GPU (no /dev/dri) WebKit paints in software by itself, so
    //   compositing and the DMA-BUF renderer stay as WebKit chooses, and a
    //   machine with a GPU keeps its acceleration.
}

} // namespace kavel::webview
