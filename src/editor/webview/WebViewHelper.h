#pragma once

// The helper's view: a WebKit web view in a GtkPlug or a window, fed by the
// commands on stdin, run by the GTK main loop until stdin ends, the plug or
// window goes away, or an ending signal arrives.

#include "editor/webview/GtkWebKitApi.h"
#include "editor/webview/HelperCommandLine.h"

namespace kavel::webview
{

// Blocks the signals that end the helper until its main loop takes them over,
// so one that comes early (the parent dying at once) still ends it cleanly.
void holdEndingSignals();

// Returns the exit status: 0 after an orderly end, 1 when the display cannot
// be opened, the socket window does not exist or the web content process died.
int runWebViewHelper(const GtkWebKitApi& api, const HelperPlacement& placement);

} // namespace kavel::webview
