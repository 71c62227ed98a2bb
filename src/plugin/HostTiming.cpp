#include "plugin/HostTiming.h"

#include <cmath>

namespace
{
// Ardour's tick: 1/1920 quarter note. A little more is allowed for the
// rounding of the sample position to a beat in double.
constexpr double tick = 1.0 / 1920.0;
constexpr double tickTolerance = tick * 1.001;

bool isArdour(const juce::String& hostPath)
{
    // Ardour's programs: the editor ("ardour8", "Ardour-8.4.0") and the tools
    // in its library folder ("/usr/lib/ardour7/luasession"), whose file names
    // do not say it.
    const juce::File program(hostPath);
    const juce::String folder = program.getParentDirectory().getFileName().toLowerCase();
    const bool ardourFolder = folder.startsWith("ardour") &&
                              folder.substring(6).containsOnly("0123456789") && folder.length() > 6;
    return program.getFileName().containsIgnoreCase("ardour") || ardourFolder;
}
} // namespace

HostTiming hostTimingFor(const juce::String& hostPath, int latencySamples)
{
    if (!isArdour(hostPath)) return {};
    return {latencySamples, true};
}

HostTiming hostTiming(int latencySamples)
{
    const auto host = juce::File::getSpecialLocation(juce::File::hostApplicationPath);
    return hostTimingFor(host.getFullPathName(), latencySamples);
}

std::optional<double> beatFromSamples(const HostTiming& timing, double reportedBeat,
                                      std::optional<std::int64_t> samplePosition, double bpm,
                                      double sampleRate)
{
    if (!timing.beatsInTicks || !samplePosition || !(sampleRate > 0.0) || !(bpm > 0.0)) return {};
    const double fromSamples = double(*samplePosition) * bpm / 60.0 / sampleRate;
    if (std::abs(fromSamples - reportedBeat) > tickTolerance) return {};
    return fromSamples;
}
