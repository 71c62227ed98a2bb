/*
 * Fills a table of function pointers from libraries opened at run time. The libraries are opened
 * first, each only if the one before it loaded, and then one SymbolBinder per library looks up its
 * functions. All steps share the caller's error string: the first failure fills it, and the later
 * lookups do nothing. The caller gets a complete table or none.
 */
#include "editor/webview/GtkWebKitApi.h"

#include <dlfcn.h>

#include <initializer_list>

namespace kavel::webview
{
namespace
{

// Opens the first library of `names` that loads; the handle stays open for
// the life of the process.
void* openLibrary(std::initializer_list<const char*> names, std::string& error)
{
    std::string tried;
    for (const char* name : names)
    {
        // RTLD_NOW makes unresolved symbols fail here, where the next name can be tried, rather
        // than at a later call. RTLD_LOCAL keeps the symbols out of the global scope, so they are
        // looked up through the handle.
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return handle;
        tried += tried.empty() ? name : std::string(" or ") + name;
    }
    // Lists every name tried, but dlerror gives the reason for the last one only.
    error = "cannot load " + tried + " (" + dlerror() + ")";
    return nullptr;
}

// Holds a reference to the error string, which must outlive the binder.
class SymbolBinder
{
public:
    SymbolBinder(void* opened, const char* openedName, std::string& failure)
        : library(opened), libraryName(openedName), error(failure)
    {
    }

    template <typename Function> void operator()(Function& slot, const char* name)
    {
        if (!error.empty()) return;
        if (void* symbol = dlsym(library, name))
            slot = reinterpret_cast<Function>(symbol);
        else
            error = std::string(libraryName) + " has no " + name;
    }

private:
    void* library;
    const char* libraryName;
    std::string& error;
};

} // namespace

std::optional<GtkWebKitApi> loadGtkWebKitApi(std::string& error)
{
    // Must start empty, because the binders take any text in it as an earlier failure.
    error.clear();
    // GTK first: it brings GLib, GObject and GDK along, and WebKitGTK needs it.
    void* gtk = openLibrary({"libgtk-3.so.0"}, error);
    void* glib = gtk ? openLibrary({"libglib-2.0.so.0"}, error) : nullptr;
    void* gobject = glib ? openLibrary({"libgobject-2.0.so.0"}, error) : nullptr;
    void* gdk = gobject ? openLibrary({"libgdk-3.so.0"}, error) : nullptr;
    void* webkit =
        gdk ? openLibrary({"libwebkit2gtk-4.1.so.0", "libwebkit2gtk-4.0.so.37"}, error) : nullptr;
    // A handle here means that the whole chain above loaded, so one test covers all five.
    if (!webkit) return std::nullopt;

    GtkWebKitApi api{};
// The member's name is also the symbol looked up. A member added to the struct stays null until it
// gets a line here.
#define KAVEL_BIND(binder, function) binder(api.function, #function)
    SymbolBinder fromGlib(glib, "libglib-2.0", error);
    KAVEL_BIND(fromGlib, g_unix_fd_add);
    KAVEL_BIND(fromGlib, g_unix_signal_add);
    KAVEL_BIND(fromGlib, g_free);

    SymbolBinder fromGobject(gobject, "libgobject-2.0", error);
    KAVEL_BIND(fromGobject, g_signal_connect_data);

    SymbolBinder fromGdk(gdk, "libgdk-3", error);
    KAVEL_BIND(fromGdk, gdk_display_get_default);
    KAVEL_BIND(fromGdk, gdk_x11_display_error_trap_push);

    SymbolBinder fromGtk(gtk, "libgtk-3", error);
    KAVEL_BIND(fromGtk, gtk_init_check);
    KAVEL_BIND(fromGtk, gtk_window_new);
    KAVEL_BIND(fromGtk, gtk_window_set_title);
    KAVEL_BIND(fromGtk, gtk_window_set_default_size);
    KAVEL_BIND(fromGtk, gtk_window_resize);
    KAVEL_BIND(fromGtk, gtk_plug_new);
    KAVEL_BIND(fromGtk, gtk_plug_get_id);
    KAVEL_BIND(fromGtk, gtk_plug_get_embedded);
    KAVEL_BIND(fromGtk, gtk_container_add);
    KAVEL_BIND(fromGtk, gtk_widget_show_all);
    KAVEL_BIND(fromGtk, gtk_main);
    KAVEL_BIND(fromGtk, gtk_main_quit);

    // The label has no version, as either of the two may have been loaded.
    SymbolBinder fromWebKit(webkit, "libwebkit2gtk", error);
    KAVEL_BIND(fromWebKit, webkit_web_context_new_ephemeral);
    KAVEL_BIND(fromWebKit, webkit_web_view_new_with_context);
    KAVEL_BIND(fromWebKit, webkit_web_view_load_uri);
    KAVEL_BIND(fromWebKit, webkit_navigation_policy_decision_get_navigation_action);
    KAVEL_BIND(fromWebKit, webkit_navigation_action_get_request);
    KAVEL_BIND(fromWebKit, webkit_uri_request_get_uri);
    KAVEL_BIND(fromWebKit, webkit_policy_decision_ignore);
    KAVEL_BIND(fromWebKit, webkit_security_origin_new_for_uri);
    KAVEL_BIND(fromWebKit, webkit_security_origin_to_string);
    KAVEL_BIND(fromWebKit, webkit_security_origin_unref);
#undef KAVEL_BIND

    if (!error.empty()) return std::nullopt;
    return api;
}

} // namespace kavel::webview
