/*
 * Opens an X connection and a window of its own, then moves another client's window into and out
 * of it. If the connection fails, window stays 0 and open() is false; the other X calls need an
 * open display. The methods that change windows end in XSync, so the server has handled their
 * requests before the caller goes on.
 */
#include "EmbeddingHost.h"

#include <X11/Xlib.h>

#include <thread>

namespace kavel::webview::testing
{
namespace
{

// Windows vanish under the test's feet on purpose; their errors are expected.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

EmbeddingHost::EmbeddingHost(const std::string& displayName, int initialWidth, int initialHeight)
    : width(initialWidth), height(initialHeight)
{
    // Xlib keeps one handler for the whole process, and its default one exits on an error such as
    // BadWindow.
    XSetErrorHandler(&ignoreXErrors);
    display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) return;
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                 BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, window);
    XSync(display, False);
}

EmbeddingHost::~EmbeddingHost()
{
    if (display != nullptr) XCloseDisplay(display);
}

Window EmbeddingHost::waitForClient(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window client = 0;
        // XQueryTree lists children from the bottom of the stack up, so with several children this
        // picks the lowest.
        if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && count > 0)
            client = children[0];
        if (children != nullptr) XFree(children);
        if (client != 0) return client;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

void EmbeddingHost::embed(Window client)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, client, &root, &parent, &children, &count) != 0 && children != nullptr)
        XFree(children);
    // If the query failed, parent is still 0 and the move is tried anyway. A plug made with the
    // host as its socket is already inside and stays put.
    if (parent != window) XReparentWindow(display, client, window, 0, 0);
    XMoveResizeWindow(display, client, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XMapWindow(display, client);
    XSync(display, False);
}

void EmbeddingHost::release(Window client)
{
    // Reparenting maps a mapped window again, so unmapping first keeps it hidden under the root.
    XUnmapWindow(display, client);
    XReparentWindow(display, client, DefaultRootWindow(display), 0, 0);
    XSync(display, False);
}

void EmbeddingHost::destroyWindow()
{
    // The member keeps the old id, so id() can still name the missing window afterwards.
    XDestroyWindow(display, window);
    XSync(display, False);
}

bool EmbeddingHost::exists(Window id)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, id, &attributes) != 0;
}

} // namespace kavel::webview::testing
