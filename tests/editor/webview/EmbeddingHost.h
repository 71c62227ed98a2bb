#pragma once

// A bare X window at the top left of the screen that plays the editor's
// XEmbed host: it takes the helper's plug in as a child window, sizes it to
// fill itself and maps it, as the host side of XEmbed does.

#include <chrono>
#include <string>

struct _XDisplay;

namespace kavel::webview::testing
{

// An X window id (Xlib's Window), without Xlib's macros in every test.
using Window = unsigned long;

class EmbeddingHost
{
public:
    EmbeddingHost(const std::string& display, int width, int height);
    EmbeddingHost(const EmbeddingHost&) = delete;
    EmbeddingHost& operator=(const EmbeddingHost&) = delete;
    ~EmbeddingHost();

    bool open() const { return window != 0; }
    Window id() const { return window; }

    // The first child window that appears inside the host, or 0 on timeout.
    Window waitForClient(std::chrono::milliseconds timeout);
    // Makes `client` a child of the host (if it is not one yet), filling it.
    void embed(Window client);
    // Lets go of `client`: back to the root window, as a host does that
    // gives up its client without destroying it.
    void release(Window client);
    void destroyWindow();
    // Whether a window with this id exists on the display.
    bool exists(Window id);

private:
    _XDisplay* display = nullptr;
    Window window = 0;
    int width;
    int height;
};

} // namespace kavel::webview::testing
