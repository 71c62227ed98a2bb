#pragma once

namespace kavel::webview
{

// Sets the environment variables WebKitGTK reads at start-up, in the helper's
// own process only (its web content processes inherit them). Call before the
// first thread starts.
void prepareWebKitEnvironment();

} // namespace kavel::webview
