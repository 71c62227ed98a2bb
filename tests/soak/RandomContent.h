#pragma once

// Random material for the soak: input audio, MIDI, pattern texts (valid ones
// from the catalogue, layered and edited, and broken ones) and chain texts.
// Everything comes from one seeded generator, so a run can be repeated.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace kavel_soak
{
class RandomContent
{
public:
    explicit RandomContent(std::uint64_t seed) : random(seed) {}

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }

    // A block length in 1..4096: many small blocks, many large ones.
    int blockSize();
    // Fills `buffer` (n samples) with noise, tones, hits, silence or a full
    // scale square; never beyond +-1.
    void fillInput(juce::AudioBuffer<float>& buffer, int n, double rate);
    // Notes on and off, all-notes-off, other controllers, pitch bends and
    // SysEx dumps at random positions within n samples.
    void addMidi(juce::MidiBuffer& midi, int n);

    // A pattern text that reads: a catalogue pattern, maybe edited, maybe
    // with layers.
    std::string validPatternText();
    // A pattern text with something broken in it (it may, rarely, still read).
    std::string brokenPatternText();
    std::string chainText();

private:
    std::mt19937_64 random;
    double phase = 0.0;
    std::array<std::uint8_t, 512> sysex{};
};
} // namespace kavel_soak
