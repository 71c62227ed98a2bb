// gtest main for the native editor tests: an Xvfb display of their own when
// one can be started (the framework's desktop and mouse sources want one), the
// main thread as the message thread, a fresh folder for per-user files, and
// an X error handler as a host has.

#include "editor/webview/VirtualDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <utility>

// Last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace
{
// The framework leaves X errors to the host (it installs a handler of its own
// only in a standalone app), and Xlib's default handler ends the process. A
// window put on a bare display draws one: with no window manager yet, the
// window manager's atoms the framework names (WM_PROTOCOLS) do not exist.
// Each kind of error is reported once, and the tests carry on.
int reportXError(Display* display, XErrorEvent* event)
{
    static std::set<std::pair<int, int>> seen;
    if (seen.emplace(event->error_code, event->request_code).second)
    {
        char text[128] = {};
        XGetErrorText(display, event->error_code, text, sizeof text);
        std::cerr << "X error (reported once): " << text << " for request "
                  << int(event->request_code) << "\n";
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    kavel::webview::testing::VirtualDisplay display;
    if (kavel::webview::testing::VirtualDisplay::xvfbInstalled())
    {
        std::string error;
        // Larger than the editor's window at 150 %, with room beside it.
        if (display.start(error, "1920x1200"))
            setenv("DISPLAY", display.name().c_str(), 1);
        else
            std::cerr << "no virtual display: " << error << "\n";
    }
    XSetErrorHandler(&reportXError);
    const juce::File config = juce::File::createTempFile("kavel-native-config");
    config.createDirectory();
    setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);

    juce::MessageManager::getInstance();
    const int result = RUN_ALL_TESTS();
    juce::MessageManager::deleteInstance();
    juce::DeletedAtShutdown::deleteAll();
    config.deleteRecursively();
    return result;
}
