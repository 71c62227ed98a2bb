// kavel-webview: shows the plug-in's web editor page in a WebKitGTK view,
// embedded into the editor's window over XEmbed. Started by WebViewProcess;
// see WebViewProtocol.h for what it reads on stdin and writes on stdout.

#include "editor/webview/GtkWebKitApi.h"
#include "editor/webview/HelperCommandLine.h"
#include "editor/webview/WebKitEnvironment.h"
#include "editor/webview/WebViewHelper.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{

// The launcher names its pid in the environment. If the parent died before
// the death signal was armed, nobody would send it: compare by hand.
bool parentAlreadyGone()
{
    const char* text = std::getenv("KAVEL_WEBVIEW_PARENT");
    if (text == nullptr) return false; // started by hand
    const std::string_view value = text;
    pid_t parent = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parent);
    if (error != std::errc{} || end != value.data() + value.size()) return false;
    return getppid() != parent;
}

} // namespace

// Read by AddressSanitizer in the sanitizer build, ignored otherwise. GTK and
// WebKit keep much of what they allocate until the process ends, and the
// leak check at exit crashes among WebKit's threads; the helper's own code is
// covered by the launcher's tests.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    using namespace kavel::webview;

    // First of all: the parent's death ends the helper with SIGTERM, which
    // waits, blocked, until the main loop can end cleanly on it.
    holdEndingSignals();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (parentAlreadyGone()) return 0;
    // Replies to a parent that stopped reading are simply lost.
    std::signal(SIGPIPE, SIG_IGN);

    const auto placement = parseHelperCommandLine(argc, argv);
    if (!placement)
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(helperUsage.size()), helperUsage.data());
        return usageExitStatus;
    }

    std::string error;
    const auto api = loadGtkWebKitApi(error);
    if (!api)
    {
        std::fprintf(stderr, "kavel-webview: %s\n", error.c_str());
        return 2;
    }
    // "--probe": the editor asks, in a short-lived child, whether it can
    // show its page here at all, so that GTK is never loaded into the host.
    if (placement->kind == HelperPlacement::Kind::probe) return 0;

    prepareWebKitEnvironment();
    return runWebViewHelper(*api, *placement);
}
