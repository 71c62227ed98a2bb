#pragma once

// How a host's reported position relates to the audio it hands over.
//
// Most hosts report the position of the first input sample of a block, and
// delay the plug-in's output by its latency themselves. Ardour (measured with
// 7.3, VST3 and LV2) instead reports the position at which the block's output
// will be heard, one sample late: the input it hands over lies latency - 1
// samples after the position it reports. The processor adds this lag to the
// reported position so that patterns line up with the audio in every host.

#include <juce_core/juce_core.h>

// The lag, in samples, for a host program at `hostPath` and a plug-in of the
// given latency.
int hostPositionLagFor(const juce::String& hostPath, int latencySamples);

// The same for the program this plug-in is loaded into. Message thread (it
// reads the program's path).
int hostPositionLag(int latencySamples);
