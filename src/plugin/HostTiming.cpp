#include "plugin/HostTiming.h"

int hostPositionLagFor(const juce::String& hostPath, int latencySamples)
{
    // Ardour's programs: the editor ("ardour8", "Ardour-8.4.0") and the tools
    // in its library folder ("/usr/lib/ardour7/luasession"), whose file names
    // do not say it.
    const juce::File program(hostPath);
    const juce::String folder = program.getParentDirectory().getFileName().toLowerCase();
    const bool ardourFolder = folder.startsWith("ardour") &&
                              folder.substring(6).containsOnly("0123456789") && folder.length() > 6;
    const bool ardour = program.getFileName().containsIgnoreCase("ardour") || ardourFolder;
    return ardour ? latencySamples - 1 : 0;
}

int hostPositionLag(int latencySamples)
{
    const auto host = juce::File::getSpecialLocation(juce::File::hostApplicationPath);
    return hostPositionLagFor(host.getFullPathName(), latencySamples);
}
