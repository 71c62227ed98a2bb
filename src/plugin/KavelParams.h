#pragma once

// The host-visible parameters: their layout and the tables that give the
// choice parameters their meaning.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

struct KavelParams
{
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    // Positions in `ids`.
    enum Index : int
    {
        pattern = 0,
        mix,
        smooth,
        midiSelect,
        triggerSync,
        keyHeld,
        freeRun,
        chainOn,
        retrigger,
        band,
        bandSplit,
        hitRestart,
        resample,
        repeatRefresh,
        count
    };

    // Parameter IDs, in the order the host lists them.
    static constexpr std::array<const char*, count> ids{
        "pattern", "mix",       "smooth", "midiSelect", "triggerSync", "keyHeld",  "freeRun",
        "chainOn", "retrigger", "band",   "bandSplit",  "hitRestart",  "resample", "repeatRefresh"};
    // An id missing from the list above would be left null.
    static_assert(
        []
        {
            for (const char* id : ids)
                if (id == nullptr) return false;
            return true;
        }(),
        "one id per parameter index");

    // Grid of the "triggerSync" choice, in beats (0: switch at once).
    static constexpr std::array<double, 6> triggerSyncBeats{0.0, 0.25, 0.5, 1.0, 2.0, 4.0};
    // Refresh of the "repeatRefresh" choice in sixteenths (-1: each block's own).
    static constexpr std::array<int, 6> repeatRefreshSixteenths{-1, 0, 16, 8, 4, 2};
};
