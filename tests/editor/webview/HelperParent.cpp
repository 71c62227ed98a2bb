// A stand-in for the plug-in host in the parent-death test: starts the helper
// through WebViewProcess, loads a page, prints the helper's pid and then
// waits until its own stdin ends (or it is killed, which is the point).
//
//   kavel_webview_test_parent <helper> <url> <helper arguments...>

#include "editor/webview/WebViewProcess.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4) return 64;
    kavel::WebViewProcess helper;
    if (!helper.start(argv[1], std::vector<std::string>(argv + 3, argv + argc))) return 1;
    helper.loadUrl(argv[2]);
    if (!helper.waitForLine("loaded", std::chrono::seconds(60))) return 1;

    std::printf("%d\n", static_cast<int>(helper.pid()));
    std::fflush(stdout);
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0)
    {
    }
    return 0;
}
