// gtest main for the native editor tests: an Xvfb display of their own when
// one can be started (the framework's desktop and mouse sources want one), the
// main thread as the message thread, and a fresh folder for per-user files.

#include "editor/webview/VirtualDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    kavel::webview::testing::VirtualDisplay display;
    if (kavel::webview::testing::VirtualDisplay::xvfbInstalled())
    {
        std::string error;
        if (display.start(error))
            setenv("DISPLAY", display.name().c_str(), 1);
        else
            std::cerr << "no virtual display: " << error << "\n";
    }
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
