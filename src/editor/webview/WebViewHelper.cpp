#include "editor/webview/WebViewHelper.h"

#include "editor/webview/WebViewProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>

namespace kavel::webview
{
namespace
{

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t endingSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endingSignals)
        sigaddset(&set, signal);
    return set;
}

void writeLine(std::string_view text)
{
    std::string line(text);
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty())
    {
        const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return; // the parent stopped reading; nothing to tell
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

class WebViewHelper
{
public:
    explicit WebViewHelper(const GtkWebKitApi& loaded) : api(loaded) {}

    int run(const HelperPlacement& placement)
    {
        for (const int signal : endingSignals)
            api.g_unix_signal_add(signal, &WebViewHelper::onEndingSignal, this);
        const sigset_t held = endingSignalSet();
        pthread_sigmask(SIG_UNBLOCK, &held, nullptr);

        if (!api.gtk_init_check(nullptr, nullptr))
        {
            std::fprintf(stderr, "kavel-webview: cannot open the display\n");
            return 1;
        }
        // The host window, and the plug inside it, can vanish at any moment;
        // requests still in flight for them then fail with X errors, which
        // GDK would answer by exiting with status 1. An error trap that is
        // never popped takes every error that no inner trap of GTK's takes,
        // so the helper goes on to its orderly end.
        api.gdk_x11_display_error_trap_push(api.gdk_display_get_default());

        createToplevel(placement);
        if (placement.kind == HelperPlacement::Kind::socket && !api.gtk_plug_get_embedded(toplevel))
        {
            // GTK makes a free plug that nobody would ever see.
            std::fprintf(stderr, "kavel-webview: no X window %lu to embed into\n",
                         placement.socketId);
            return 1;
        }
        createView();
        api.gtk_widget_show_all(toplevel);
        if (placement.kind == HelperPlacement::Kind::plug)
            writeLine(std::string(plugReplyPrefix) + std::to_string(api.gtk_plug_get_id(toplevel)));

        api.g_unix_fd_add(STDIN_FILENO, gIoIn | gIoHup | gIoErr, &WebViewHelper::onInput, this);
        if (!quitRequested)
        {
            mainLoopRunning = true;
            api.gtk_main();
        }
        return exitStatus;
    }

private:
    void createToplevel(const HelperPlacement& placement)
    {
        switch (placement.kind)
        {
        case HelperPlacement::Kind::socket:
            toplevel = api.gtk_plug_new(placement.socketId);
            break;
        case HelperPlacement::Kind::plug:
            toplevel = api.gtk_plug_new(0);
            break;
        case HelperPlacement::Kind::window:
        case HelperPlacement::Kind::probe: // never gets here
            toplevel = api.gtk_window_new(gtkWindowToplevel);
            api.gtk_window_set_title(toplevel, "orvoKavel");
            api.gtk_window_set_default_size(toplevel, placement.width, placement.height);
            break;
        }
        // Fires when the window is closed, and for a plug when its host
        // window is destroyed or lets go of it.
        connectSignal(api, toplevel, "destroy", &WebViewHelper::onToplevelDestroyed, this);
    }

    void createView()
    {
        // An ephemeral context keeps nothing on disk: the page keeps its
        // state in the plug-in, and helpers of several plug-in instances
        // must not share a data directory.
        view = api.webkit_web_view_new_with_context(api.webkit_web_context_new_ephemeral());
        connectSignal(api, view, "decide-policy", &WebViewHelper::onDecidePolicy, this);
        connectSignal(api, view, "load-changed", &WebViewHelper::onLoadChanged, this);
        connectSignal(api, view, "load-failed", &WebViewHelper::onLoadFailed, this);
        connectSignal(api, view, "web-process-terminated", &WebViewHelper::onWebProcessTerminated,
                      this);
        api.gtk_container_add(toplevel, view);
    }

    void quit(int status)
    {
        if (quitRequested) return;
        quitRequested = true;
        exitStatus = status;
        if (mainLoopRunning) api.gtk_main_quit();
    }

    void handle(const Command& command)
    {
        if (const auto* load = std::get_if<LoadUrlCommand>(&command))
        {
            std::string origin = originOf(load->url.c_str());
            if (origin.empty())
            {
                std::fprintf(stderr, "kavel-webview: ignored a URL without an origin\n");
                return;
            }
            allowedOrigin = std::move(origin);
            reportNextLoad = true;
            lastLoadFailed = false;
            api.webkit_web_view_load_uri(view, load->url.c_str());
        }
        else if (const auto* resize = std::get_if<ResizeCommand>(&command))
        {
            api.gtk_window_resize(toplevel, resize->width, resize->height);
        }
    }

    // "scheme://host[:port]" as WebKit itself sees it, or empty for a URL
    // without one (about:, data:, a malformed URL).
    std::string originOf(const char* uri) const
    {
        if (uri == nullptr) return {};
        WebKitSecurityOrigin* origin = api.webkit_security_origin_new_for_uri(uri);
        if (origin == nullptr) return {};
        char* text = api.webkit_security_origin_to_string(origin);
        std::string result = text != nullptr ? text : "";
        api.g_free(text);
        api.webkit_security_origin_unref(origin);
        return result;
    }

    bool mayNavigateTo(WebKitPolicyDecision* decision) const
    {
        WebKitNavigationAction* action =
            api.webkit_navigation_policy_decision_get_navigation_action(decision);
        WebKitURIRequest* request = api.webkit_navigation_action_get_request(action);
        return !allowedOrigin.empty() &&
               originOf(api.webkit_uri_request_get_uri(request)) == allowedOrigin;
    }

    static GBoolean onEndingSignal(void* self)
    {
        static_cast<WebViewHelper*>(self)->quit(0);
        return gSourceContinue;
    }

    static GBoolean onInput(int fd, unsigned /*condition*/, void* self)
    {
        auto& helper = *static_cast<WebViewHelper*>(self);
        char buffer[4096];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return gSourceContinue;
        if (count <= 0)
        {
            // End of file: the editor closed the pipe, or the parent is gone.
            helper.quit(0);
            return gSourceRemove;
        }
        helper.input.append({buffer, static_cast<std::size_t>(count)});
        while (const auto line = helper.input.next())
            helper.handle(parseCommand(*line));
        return gSourceContinue;
    }

    static void onToplevelDestroyed(GtkWidget*, void* self)
    {
        static_cast<WebViewHelper*>(self)->quit(0);
    }

    static GBoolean onDecidePolicy(GtkWidget*, WebKitPolicyDecision* decision, int type, void* self)
    {
        const auto& helper = *static_cast<WebViewHelper*>(self);
        if (type == webkitPolicyNavigationAction && helper.mayNavigateTo(decision))
            return gFalse; // WebKit's default: go ahead
        if (type == webkitPolicyNavigationAction || type == webkitPolicyNewWindowAction)
        {
            std::fprintf(stderr, "kavel-webview: refused to leave the page's origin\n");
            helper.api.webkit_policy_decision_ignore(decision);
            return gTrue;
        }
        return gFalse;
    }

    static void onLoadChanged(GtkWidget*, int event, void* self)
    {
        auto& helper = *static_cast<WebViewHelper*>(self);
        if (event != webkitLoadFinished || !helper.reportNextLoad) return;
        helper.reportNextLoad = false;
        writeLine(helper.lastLoadFailed ? failedReply : loadedReply);
    }

    static GBoolean onLoadFailed(GtkWidget*, int, const char*, void*, void* self)
    {
        static_cast<WebViewHelper*>(self)->lastLoadFailed = true;
        return gFalse; // let WebKit show its error page
    }

    static void onWebProcessTerminated(GtkWidget*, int, void* self)
    {
        std::fprintf(stderr, "kavel-webview: the web content process ended\n");
        static_cast<WebViewHelper*>(self)->quit(1);
    }

    const GtkWebKitApi& api;
    GtkWidget* toplevel = nullptr;
    GtkWidget* view = nullptr;
    LineSplitter input;
    std::string allowedOrigin;
    bool reportNextLoad = false;
    bool lastLoadFailed = false;
    bool mainLoopRunning = false;
    bool quitRequested = false;
    int exitStatus = 0;
};

} // namespace

void holdEndingSignals()
{
    const sigset_t set = endingSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int runWebViewHelper(const GtkWebKitApi& api, const HelperPlacement& placement)
{
    WebViewHelper helper(api);
    return helper.run(placement);
}

} // namespace kavel::webview
