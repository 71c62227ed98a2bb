#pragma once

// How a host's reported position relates to the audio it hands over.
//
// Most hosts report the position of the first input sample of a block, and
// delay the plug-in's output by its latency themselves. Ardour (measured with
// 7.3, VST3) instead reports the position at which the block's output will be
// heard: the input it hands over lies the plug-in's latency after the position
// it reports. Ardour also counts beats in ticks of 1/1920 quarter note and
// rounds its beat position to the nearest tick (up to 6.25 samples off at
// 120 BPM and 48 kHz), while its sample position is exact. The processor
// takes the beat from the sample position there and adds the lag, so that
// patterns line up with the audio in every host.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

struct HostTiming
{
    int positionLag = 0;       // samples the reported position lags the input
    bool beatsInTicks = false; // the beat position is rounded to ticks
};

// The timing of a host program at `hostPath`, for a plug-in of the given
// latency.
HostTiming hostTimingFor(const juce::String& hostPath, int latencySamples);

// The same for the program this plug-in is loaded into. Message thread (it
// reads the program's path).
HostTiming hostTiming(int latencySamples);

// The beat position of a block from the sample position, for a host whose
// beats are rounded to ticks: given when the two agree to within a tick (they
// do while the tempo has stayed the same since the song's start); otherwise,
// and for other hosts, the beat reported stands. (The framework's VST3 wrapper
// reports a position before the song's start, as in a pre-roll, as sample 0;
// there the beat reported stands too.)
std::optional<double> beatFromSamples(const HostTiming& timing, double reportedBeat,
                                      std::optional<std::int64_t> samplePosition, double bpm,
                                      double sampleRate);
