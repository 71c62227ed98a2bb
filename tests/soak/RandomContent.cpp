/*
 * Draws test material by weighted dice: a method usually rolls a number from 0 to 9 or a chance,
 * then fills in the chosen case with further draws. The soak asks for a block length first and
 * passes it to the audio and MIDI makers, while the pattern and chain texts go into saved states.
 * The methods share one generator, so adding, removing or reordering a draw changes everything a
 * given seed produces afterwards.
 */
#include "RandomContent.h"

#include "ui/model/Catalogue.h"

#include <cmath>

namespace kavel_soak
{
int RandomContent::blockSize()
{
    // Weights are 40% for 1 to 64, 30% up to 1024 and 20% up to 4096; the last 10% goes to the two
    // extremes, which an even draw would seldom hit.
    const int kind = between(0, 9);
    if (kind < 4) return between(1, 64);
    if (kind < 7) return between(65, 1024);
    if (kind < 9) return between(1025, 4096);
    return chance(0.5) ? 1 : 4096;
}

void RandomContent::fillInput(juce::AudioBuffer<float>& buffer, int n, double rate)
{
    // Kind, pitch and level are drawn once and hold for the whole block; 4 to 9 all fall to the
    // default sine.
    const int kind = between(0, 9);
    const double hz = uniform(30.0, 12000.0);
    const float level = float(uniform(0.0, 1.0));
    for (int i = 0; i < n; ++i)
    {
        float x = 0.0f;
        switch (kind)
        {
        case 0:
            x = 0.0f;
            break;
        case 1:
            x = level * float(uniform(-1.0, 1.0));
            break;
        // The square ignores `level` and runs at full scale.
        case 2:
            x = (std::sin(phase) >= 0.0 ? 1.0f : -1.0f);
            break;
        // A hit starts at the top of the block and falls to 1/e after 10 ms, which is 480 samples
        // at 48 kHz.
        case 3:
            x = level * float(std::exp(-double(i) / (rate * 0.01)) * std::cos(phase));
            break;
        default:
            x = level * float(std::sin(phase));
            break;
        }
        // The phase is a member and advances in silence and noise too, so a tone carries on from
        // the last block's phase. Wrapping at 2 pi keeps it small over long runs.
        phase = std::fmod(phase + 2.0 * M_PI * hz / rate, 2.0 * M_PI);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample(ch, i, ch == 0 ? x : -0.8f * x);
    }
}

void RandomContent::addMidi(juce::MidiBuffer& midi, int n)
{
    const int events = chance(0.6) ? 0 : between(1, 12);
    for (int k = 0; k < events; ++k)
    {
        // Needs n of at least 1, or the range is empty.
        const int at = between(0, n - 1);
        const int channel = between(1, 16);
        const int note = between(0, 127);
        switch (between(0, 9))
        {
        case 0:
        case 1:
        case 2:
            midi.addEvent(juce::MidiMessage::noteOn(channel, note, juce::uint8(between(1, 127))),
                          at);
            break;
        // A note-on with velocity 0 counts as a note-off in MIDI.
        case 3:
            midi.addEvent(juce::MidiMessage::noteOn(channel, note, juce::uint8(0)), at);
            break;
        case 4:
        case 5:
            midi.addEvent(juce::MidiMessage::noteOff(channel, note), at);
            break;
        case 6:
            midi.addEvent(juce::MidiMessage::controllerEvent(channel, chance(0.5) ? 120 : 123, 0),
                          at);
            break;
        // Stops at 119 because 120 and up are channel mode messages.
        case 7:
            midi.addEvent(
                juce::MidiMessage::controllerEvent(channel, between(0, 119), between(0, 127)), at);
            break;
        case 8:
            midi.addEvent(juce::MidiMessage::pitchWheel(channel, between(0, 16383)), at);
            break;
        default:
        {
            // The size includes the 0xf0 and 0xf7 framing bytes, so 3 leaves one data byte. Data
            // bytes stay below 128, since a set top bit marks a status byte.
            const int size = between(3, int(sysex.size()));
            sysex[0] = 0xf0;
            for (int i = 1; i < size - 1; ++i)
                sysex[std::size_t(i)] = std::uint8_t(between(0, 127));
            sysex[std::size_t(size - 1)] = 0xf7;
            midi.addEvent(sysex.data(), size, at);
        }
        }
    }
}

std::string RandomContent::validPatternText()
{
    const auto& catalogue = kavel::factoryPatterns();
    const auto pick = [&]
    {
        // Dereferenced unchecked, so every catalogue text must parse.
        return *kavel::Pattern::fromText(
            catalogue[std::size_t(between(0, int(catalogue.size()) - 1))].text);
    };
    kavel::Pattern pattern = pick();
    if (chance(0.4))
    {
        // Painted blocks of any mode and variant, and edits of their settings.
        for (int k = between(1, 8); k > 0; --k)
        {
            const int start = between(0, 191);
            pattern.paint(start, start + between(1, 96),
                          kavel::Mode(between(0, kavel::numModes - 1)), between(0, 40));
        }
        // The count is tested before each edit because `between(0, blockCount - 1)` has no valid
        // range without blocks.
        for (int k = between(0, 4); k > 0 && pattern.blockCount > 0; --k)
        {
            const int index = between(0, pattern.blockCount - 1);
            switch (between(0, 3))
            {
            case 0:
                pattern.setSpeed(index, uniform(0.1, 4.0), chance(0.5));
                break;
            case 1:
                pattern.setChance(index, between(1, 100));
                break;
            case 2:
                pattern.setWet(index, between(0, 100));
                break;
            default:
                pattern.setRefresh(index, kavel::refreshSteps[std::size_t(between(0, 3))]);
            }
        }
    }
    if (chance(0.2)) pattern.setQuarterBeats(between(4, 128));
    std::string text = pattern.toText();
    // Layers: further patterns played on the same audio.
    for (int k = chance(0.3) ? between(1, 3) : 0; k > 0; --k)
        text += ";" + pick().toText();
    return text;
}

std::string RandomContent::brokenPatternText()
{
    // Indexes stop at `sizeof - 2`, which leaves out the terminating zero.
    static const char alphabet[] = "0123456789|;:,.-+xX ~abcdefghijklmnopqrstuvwxyz@#\x7f\xc3\xa9";
    std::string text = chance(0.2) ? std::string() : validPatternText();
    switch (between(0, 5))
    {
    case 0:
        // Cuts at least one character, possibly all of them.
        if (!text.empty()) text.resize(std::size_t(between(0, int(text.size()) - 1)));
        break;
    case 1:
        for (int k = between(1, 6); k > 0 && !text.empty(); --k)
            text[std::size_t(between(0, int(text.size()) - 1))] =
                alphabet[between(0, int(sizeof(alphabet)) - 2)];
        break;
    case 2:
        // Too many layers.
        text += ";" + text + ";" + text + ";" + text;
        break;
    case 3:
        text.insert(std::size_t(between(0, int(text.size()))),
                    std::to_string(between(-1000, 100000)));
        break;
    case 4:
        text = std::string(std::size_t(between(0, 3000)),
                           alphabet[between(0, int(sizeof(alphabet)) - 2)]);
        break;
    default:
        for (int k = between(1, 80); k > 0; --k)
            text += alphabet[between(0, int(sizeof(alphabet)) - 2)];
    }
    return text;
}

std::string RandomContent::chainText()
{
    std::string text;
    for (int k = between(0, 20); k > 0; --k)
    {
        if (!text.empty()) text += ",";
        // One entry in ten lacks its "x", so 3 and 12 run together as "312" instead of "3x12".
        // Zero rounds give an empty chain.
        text += std::to_string(between(-1, 14)) + (chance(0.9) ? "x" : "") +
                std::to_string(between(0, 20));
    }
    return text;
}
} // namespace kavel_soak
