#pragma once

// The few GLib, GDK and GTK 3 and WebKitGTK functions the web view helper calls,
// looked up at run time with dlopen/dlsym. The helper neither includes their
// headers nor links their libraries, so it builds anywhere and, where WebKitGTK
// is missing, says so in one line instead of failing to start.
//
// The prototypes mirror the libraries' C declarations with opaque pointer
// types; gboolean is an int, GIOCondition and the other enums are ints, and
// the values used are listed below.

#include <optional>
#include <string>

namespace kavel::webview
{

struct GdkDisplay;
struct GtkWidget; // also stands for GtkWindow, GtkPlug and WebKitWebView
struct WebKitWebContext;
struct WebKitPolicyDecision;
struct WebKitNavigationAction;
struct WebKitURIRequest;
struct WebKitSecurityOrigin;

using GBoolean = int;
using XWindowId = unsigned long;

inline constexpr GBoolean gFalse = 0;
inline constexpr GBoolean gTrue = 1;
inline constexpr GBoolean gSourceRemove = 0;
inline constexpr GBoolean gSourceContinue = 1;

// GIOCondition
inline constexpr unsigned gIoIn = 1;
inline constexpr unsigned gIoErr = 8;
inline constexpr unsigned gIoHup = 16;
inline constexpr unsigned gIoNval = 32;

inline constexpr int gtkWindowToplevel = 0;  // GtkWindowType
inline constexpr int webkitLoadFinished = 3; // WebKitLoadEvent
// WebKitPolicyDecisionType
inline constexpr int webkitPolicyNavigationAction = 0;
inline constexpr int webkitPolicyNewWindowAction = 1;

using GSourceFunc = GBoolean (*)(void* data);
using GUnixFdSourceFunc = GBoolean (*)(int fd, unsigned condition, void* data);
using GCallback = void (*)();
using GClosureNotify = void (*)(void* data, void* closure);

struct GtkWebKitApi
{
    // libglib-2.0
    unsigned (*g_unix_fd_add)(int fd, unsigned condition, GUnixFdSourceFunc function, void* data);
    unsigned (*g_unix_signal_add)(int signum, GSourceFunc handler, void* data);
    void (*g_free)(void* memory);
    // libgobject-2.0
    unsigned long (*g_signal_connect_data)(void* instance, const char* signal, GCallback handler,
                                           void* data, GClosureNotify destroyData, int flags);
    // libgdk-3
    GdkDisplay* (*gdk_display_get_default)();
    void (*gdk_x11_display_error_trap_push)(GdkDisplay* display);
    // libgtk-3
    GBoolean (*gtk_init_check)(int* argc, char*** argv);
    GtkWidget* (*gtk_window_new)(int type);
    void (*gtk_window_set_title)(GtkWidget* window, const char* title);
    void (*gtk_window_set_default_size)(GtkWidget* window, int width, int height);
    void (*gtk_window_resize)(GtkWidget* window, int width, int height);
    GtkWidget* (*gtk_plug_new)(XWindowId socketId);
    XWindowId (*gtk_plug_get_id)(GtkWidget* plug);
    GBoolean (*gtk_plug_get_embedded)(GtkWidget* plug);
    void (*gtk_container_add)(GtkWidget* container, GtkWidget* child);
    void (*gtk_widget_show_all)(GtkWidget* widget);
    void (*gtk_main)();
    void (*gtk_main_quit)();
    // libwebkit2gtk-4.1 or -4.0
    WebKitWebContext* (*webkit_web_context_new_ephemeral)();
    GtkWidget* (*webkit_web_view_new_with_context)(WebKitWebContext* context);
    void (*webkit_web_view_load_uri)(GtkWidget* view, const char* uri);
    WebKitNavigationAction* (*webkit_navigation_policy_decision_get_navigation_action)(
        WebKitPolicyDecision* decision);
    WebKitURIRequest* (*webkit_navigation_action_get_request)(WebKitNavigationAction* action);
    const char* (*webkit_uri_request_get_uri)(WebKitURIRequest* request);
    void (*webkit_policy_decision_ignore)(WebKitPolicyDecision* decision);
    WebKitSecurityOrigin* (*webkit_security_origin_new_for_uri)(const char* uri);
    char* (*webkit_security_origin_to_string)(WebKitSecurityOrigin* origin);
    void (*webkit_security_origin_unref)(WebKitSecurityOrigin* origin);
};

// Loads the libraries by their versioned names and looks up every function.
// On failure `error` names the missing library or symbol.
std::optional<GtkWebKitApi> loadGtkWebKitApi(std::string& error);

// Connects a handler of any signature to a GObject signal.
template <typename Handler>
void connectSignal(const GtkWebKitApi& api, void* instance, const char* signal, Handler handler,
                   void* data)
{
    api.g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(handler), data, nullptr,
                              0);
}

} // namespace kavel::webview
