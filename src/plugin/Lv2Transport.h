#pragma once

// The transport as an LV2 host tells it. An LV2 host counts beats and tempo
// in the meter's beat unit (eighths in 6/8), where the rest of the plug-in
// counts quarter notes; and it sends the position only when it changes other
// than by playing on, so between messages the last one runs on at its tempo.
// A host that tells no running beat has it reckoned from the frame.
// Audio thread only: copies a small record, never allocates.

#include <juce_audio_basics/juce_audio_basics.h>

class Lv2Transport
{
public:
    using Position = juce::AudioPlayHead::PositionInfo;

    // The position for a block of n samples, given what the framework read
    // from the host's messages for it (nothing when the host sent none).
    juce::Optional<Position> follow(const juce::Optional<Position>& received, int n,
                                    double sampleRate);

    void reset() { known = false; }

private:
    bool known = false;
    Position told;            // the last position told, in quarter notes
    std::int64_t elapsed = 0; // samples played since it was told
};
