#pragma once

// One processor for a whole fuzzing run, with a message manager on the
// fuzzing thread (which stands for the message thread), the per-user files
// in a private folder and the update check pointed at a closed port.

#include "FuzzFiles.h"
#include "plugin/KavelProcessor.h"

#include <cstdlib>

namespace kavelfuzz
{

inline KavelProcessor& processor()
{
    static KavelProcessor* instance = []
    {
        ::setenv("XDG_CONFIG_HOME", scratchFolder().getFullPathName().toRawUTF8(), 1);
        ::setenv("ORVOKAVEL_VERSION_URL", "http://127.0.0.1:1/version.json", 1);
        juce::MessageManager::getInstance();
        auto* p = new KavelProcessor(); // lives until the process ends
        p->setPlayConfigDetails(2, 2, 48000.0, 512);
        p->prepareToPlay(48000.0, 512);
        return p;
    }();
    return *instance;
}

} // namespace kavelfuzz
