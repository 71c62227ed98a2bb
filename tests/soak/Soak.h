#pragma once

// The soak: the built VST3 bundle in a headless host, driven with random
// blocks, MIDI, parameters, patterns, saved states and transport moves,
// checking every block's output and the audio thread's allocations.

#include "RandomContent.h"

#include <cstdint>
#include <map>
#include <string>

namespace kavel_soak
{
struct Limits
{
    double wallSeconds = 30.0;
    std::int64_t blocks = -1; // -1: no limit
    std::uint64_t seed = 1;
    bool progress = false;    // a line of figures every minute
    double outputLimit = 0.0; // largest output magnitude let through; 0: the plug-in's bound
};

struct Figures
{
    std::int64_t blocks = 0;
    std::int64_t bypassedBlocks = 0;
    double audioSeconds = 0.0;
    double wallSeconds = 0.0;
    std::map<int, std::int64_t> blocksPerRate;
    std::int64_t monoBlocks = 0;
    std::int64_t instances = 0;
    std::int64_t midiEvents = 0;
    std::int64_t parameterChanges = 0;
    std::int64_t saves = 0;
    std::int64_t loads = 0;        // saved states and states with random texts
    std::int64_t invalidTexts = 0; // slot texts in those states that do not read
    std::int64_t refusedBlobs = 0; // garbage handed to setStateInformation
    std::int64_t jumps = 0;
    std::int64_t tempoChanges = 0;
    std::int64_t resets = 0;
    std::int64_t ratePrepares = 0;
    float outputPeak = 0.0f;
    std::int64_t allocations = 0; // by the plug-in's code on the audio thread: must stay 0
    std::int64_t frameworkAllocations = 0, frameworkFrees = 0; // by the VST3 wrapper
    std::int64_t failures = 0;
    std::string firstFailure;

    std::string summary() const;
};

// Runs until the limits are reached or too many failures were seen.
Figures runSoak(const std::string& bundle, const Limits& limits);
} // namespace kavel_soak
