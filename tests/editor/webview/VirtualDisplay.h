#pragma once

// An Xvfb server of the test's own, on a display number Xvfb picks itself
// (-displayfd), and what the tests read back from its screen.

#include <sys/types.h>

#include <optional>
#include <string>

namespace kavel::webview::testing
{

class VirtualDisplay
{
public:
    // Whether an Xvfb binary is on the PATH.
    static bool xvfbInstalled();

    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    // Starts Xvfb with a screen of `size` ("1024x768" unless given, 24-bit)
    // and waits until it takes connections. On failure `error` says why.
    bool start(std::string& error, const std::string& size = "1024x768");
    // ":N", for DISPLAY.
    const std::string& name() const { return displayName; }

private:
    pid_t server = -1;
    std::string displayName;
};

struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The number of screen pixels within a small tolerance of `colour` inside the
// rectangle, read from the root window (so all that is mapped on top counts).
std::optional<long> countScreenPixels(const std::string& display, Rgb colour, int x, int y,
                                      int width, int height);

} // namespace kavel::webview::testing
