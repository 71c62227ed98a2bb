// Loads the built VST3 bundle through the framework's VST3 hosting and checks
// it against the in-process processor: identity, parameters, sound for
// several block sizes and rates, MIDI slot choice with trigger sync, and the
// saved state (including blobs that must be refused).

#include "../ProcessorHarness.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using kavel_test::setParam;

juce::File bundlePath()
{
    // KAVEL_VST3_BINARY is .../orvoKavel.vst3/Contents/<arch>/orvoKavel.so
    return juce::File(KAVEL_VST3_BINARY)
        .getParentDirectory()
        .getParentDirectory()
        .getParentDirectory();
}

// Returns null when the file holds no plug-in type, so callers assert on the result before using
// it. An error text from the framework fails the test but does not stop it here.
std::unique_ptr<juce::AudioPluginInstance> loadBundle(double rate, int block)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundlePath().getFullPathName());
    if (found.isEmpty()) return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription(*found[0], rate, block, error);
    EXPECT_TRUE(error.isEmpty()) << error;
    return instance;
}

// The processor keeps the bare pointer to the head, so the tests set it back to null before the
// head goes out of scope. The layout of two channels in and out, the rate and the block size are
// set before prepareToPlay.
void prepare(juce::AudioProcessor& p, kavel_test::TestPlayHead& head, double rate, int block)
{
    p.setPlayHead(&head);
    p.setPlayConfigDetails(2, 2, rate, block);
    p.prepareToPlay(rate, block);
}

// A test signal with something for every lane: tones and drum-like hits.
std::vector<std::vector<float>> signal(int frames, double rate)
{
    auto x = kavel_test::sine(frames, rate, 180.0);
    // At 48 kHz the hits start at samples 2400, 13440, 24480 and so on. Each lasts 1440 samples
    // and decays with a time constant of 384, so it has faded to about 0.014 where it is cut off.
    for (int at = int(rate * 0.05); at < frames; at += int(rate * 0.23))
        for (int i = 0; i < int(rate * 0.03) && at + i < frames; ++i)
        {
            const float v = 0.6f * std::exp(-float(i) / float(rate * 0.008));
            // Opposite signs make the two channels differ, so a swap or a mix of left and right
            // would show in the comparison.
            x[0][std::size_t(at + i)] += v;
            x[1][std::size_t(at + i)] -= v;
        }
    return x;
}

using Events = std::vector<std::pair<std::int64_t, juce::MidiMessage>>;

// Runs x through p in blocks with its own playing transport.
std::vector<std::vector<float>> render(juce::AudioProcessor& p, kavel_test::TestPlayHead& head,
                                       std::vector<std::vector<float>> x, int block, double rate,
                                       const Events& events = {}, double startPpq = 0.25)
{
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    // x is the function's own copy. It is read and overwritten block by block, and then returned
    // as the output, so the caller's signal can be used again for the second processor.
    const int total = int(x[0].size());
    for (int at = 0; at < total; at += block)
    {
        // The last block may be shorter: 24000 frames in blocks of 512 end with one of 448. The
        // last argument of setSize lets the buffer keep its memory when it shrinks.
        const int n = std::min(block, total - at);
        buffer.setSize(2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, x[std::size_t(ch)].data() + at, n);
        midi.clear();
        // Event times count from the start of the render. A note at 24001 with blocks of 500 falls
        // into the block starting at 24000, at offset 1. The range is half open, so an event on a
        // block border is sent once, in the later block.
        for (const auto& [when, message] : events)
            if (when >= at && when < at + n) midi.addEvent(message, int(when - at));
        // Worked out from the absolute position for each block instead of being added up, so
        // rounding errors do not build up and both processors see identical positions. At 120 BPM
        // and 48 kHz, frame 24000 lies one quarter note after startPpq.
        head.ppq = startPpq + at * head.bpm / 60.0 / rate;
        p.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n(buffer.getReadPointer(ch), n, x[std::size_t(ch)].data() + at);
    }
    return x;
}

// Largest difference between samples at the same place in the first two channels. The length is
// taken from a, so b must be at least as long.
float maxDifference(const std::vector<std::vector<float>>& a,
                    const std::vector<std::vector<float>>& b)
{
    float worst = 0.0f;
    for (std::size_t ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < a[ch].size(); ++i)
            worst = std::max(worst, std::abs(a[ch][i] - b[ch][i]));
    return worst;
}

// Sum of squares over all channels. The tests use it to rule out silence, since two silent outputs
// would also compare as equal.
double energy(const std::vector<std::vector<float>>& a)
{
    double sum = 0.0;
    for (const auto& ch : a)
        for (float v : ch)
            sum += double(v) * v;
    return sum;
}

// Sets one parameter to the same value in the bundle and in the reference. The plain value is
// converted with the range of the reference's parameter, which must be a RangedAudioParameter, and
// both sides then get the identical normalised number. This relies on both lists having the same
// order.
void setHosted(juce::AudioPluginInstance& p, int index, float plainValue, KavelProcessor& reference)
{
    auto* mine = reference.getParameters()[index];
    const float normalised =
        dynamic_cast<juce::RangedAudioParameter*>(mine)->convertTo0to1(plainValue);
    p.getParameters()[index]->setValueNotifyingHost(normalised);
    mine->setValueNotifyingHost(normalised);
}

// The position in the id list serves as the index into the parameter lists. Callers use the result
// without checking it, so the id must exist; -1 means it does not.
int indexOf(const char* id)
{
    for (int k = 0; k < 14; ++k)
        if (juce::String(KavelParams::ids[std::size_t(k)]) == id) return k;
    return -1;
}

// The host's state wraps the plug-in's own bytes in its XML.
juce::MemoryBlock wrapForHost(const juce::MemoryBlock& own)
{
    juce::XmlElement state("VST3PluginState");
    // MemoryBlock's base64 text has a format of its own that starts with the size, so ownStateOf
    // reads it back with the matching fromBase64Encoding.
    state.createNewChildElement("IComponent")->addTextElement(own.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary(state, out);
    return out;
}

// The reverse of wrapForHost: takes the plug-in's own bytes out of the host's XML. The block stays
// empty if the state is not such XML or has no component entry.
juce::MemoryBlock ownStateOf(juce::AudioPluginInstance& p)
{
    juce::MemoryBlock hostState;
    p.getStateInformation(hostState);
    juce::MemoryBlock own;
    if (auto xml =
            juce::AudioProcessor::getXmlFromBinary(hostState.getData(), int(hostState.getSize())))
        if (auto* component = xml->getChildByName("IComponent"))
            own.fromBase64Encoding(component->getAllSubText());
    return own;
}

// What a state means: the processor it makes, described.
std::string describeState(const juce::MemoryBlock& own)
{
    // States are compared through a fresh processor, so two blobs with different bytes but the
    // same content count as equal. The parameters come last in the text, which lets the state test
    // cut them off.
    KavelProcessor p;
    p.setStateInformation(own.getData(), int(own.getSize()));
    std::string text = p.chainText().toStdString();
    for (int slot = 0; slot < 12; ++slot)
        text += "\n" + p.bank()[slot].toText();
    for (const char* id : KavelParams::ids)
        text += "\n" + std::string(id) + "=" + std::to_string(kavel_test::getParam(p, id));
    return text;
}

class Vst3Bundle : public testing::Test
{
};
} // namespace

TEST_F(Vst3Bundle, IdentityLatencyAndParameters)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundlePath().getFullPathName());
    // The tests load found[0], so a second type in the bundle would make that choice ambiguous.
    ASSERT_EQ(found.size(), 1) << bundlePath().getFullPathName();
    EXPECT_EQ(found[0]->name, "orvoKavel");
    EXPECT_EQ(found[0]->manufacturerName, "Wendmoor");
    EXPECT_EQ(found[0]->category, "Fx|Delay");
    EXPECT_EQ(found[0]->version, "0.1.1");
    EXPECT_FALSE(found[0]->isInstrument);

    auto hosted = loadBundle(48000.0, 512);
    ASSERT_NE(hosted, nullptr);
    kavel_test::TestPlayHead head;
    prepare(*hosted, head, 48000.0, 512);
    EXPECT_EQ(hosted->getName(), "orvoKavel");
    EXPECT_EQ(hosted->getLatencySamples(), 32);
    EXPECT_TRUE(hosted->acceptsMidi());

    KavelProcessor reference;
    const auto& mine = reference.getParameters();
    const auto& theirs = hosted->getParameters();
    ASSERT_GE(theirs.size(), 14); // the wrapper may add its own bypass
    // The first 14 are compared by index, which is also what setHosted and indexOf depend on.
    for (int k = 0; k < 14; ++k)
    {
        SCOPED_TRACE(KavelParams::ids[std::size_t(k)]);
        EXPECT_EQ(theirs[k]->getName(100), mine[k]->getName(100));
        EXPECT_NEAR(theirs[k]->getDefaultValue(), mine[k]->getDefaultValue(), 1e-6);
        EXPECT_NEAR(theirs[k]->getValue(), mine[k]->getValue(), 1e-6);
        EXPECT_EQ(theirs[k]->getCurrentValueAsText(), mine[k]->getCurrentValueAsText());
    }
    hosted->setPlayHead(nullptr);
}

// Twelve combinations of rate and block size, each with new instances on both sides so that no
// tail or state carries over. Both get the same signal, settings and notes.
TEST_F(Vst3Bundle, SoundEqualsTheInProcessProcessorForBlockSizesAndRates)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const int block : {1, 64, 480, 4096})
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, block " + juce::String(block));
            auto hosted = loadBundle(rate, block);
            ASSERT_NE(hosted, nullptr);
            KavelProcessor reference;
            kavel_test::TestPlayHead hostedHead, referenceHead;
            prepare(*hosted, hostedHead, rate, block);
            prepare(reference, referenceHead, rate, block);
            // Only the first entry spells out std::pair: it fixes the element type, and the other
            // braces are converted to it.
            for (auto [id, value] : {std::pair{"mix", 80.0f},
                                     {"hitRestart", 2.0f},
                                     {"band", 1.0f},
                                     {"bandSplit", 300.0f},
                                     {"triggerSync", 1.0f}})
                setHosted(*hosted, indexOf(id), value, reference);

            // A block of one sample means one processBlock call per frame, so that case is
            // shorter. At 48 kHz its 7200 frames still contain the hit at 2400 and the notes at
            // 1440 and 3600.
            const int frames = block == 1 ? int(rate * 0.15) : int(rate * 0.6);
            const auto x = signal(frames, rate);
            const Events notes{{frames / 5, juce::MidiMessage::noteOn(1, 62, 0.9f)},
                               {frames / 2, juce::MidiMessage::noteOn(1, 43, 0.9f)}};
            const auto a = render(*hosted, hostedHead, x, block, rate, notes);
            const auto b = render(reference, referenceHead, x, block, rate, notes);
            EXPECT_GT(energy(a), 1.0);
            // Exact equality, with no tolerance: the bundle has to produce the same samples as the
            // processor in this process.
            EXPECT_EQ(maxDifference(a, b), 0.0f);
            hosted->setPlayHead(nullptr);
            reference.setPlayHead(nullptr);
        }
}

TEST_F(Vst3Bundle, NotesChooseSlotsCThroughB)
{
    // A note at the first sample plays the same as choosing its slot by the
    // parameter.
    const double rate = 48000.0;
    const auto x = signal(int(rate * 0.3), rate);
    for (int note = 0; note < 12; ++note)
    {
        SCOPED_TRACE(note);
        auto hosted = loadBundle(rate, 480);
        ASSERT_NE(hosted, nullptr);
        kavel_test::TestPlayHead head, referenceHead;
        prepare(*hosted, head, rate, 480);
        KavelProcessor reference;
        prepare(reference, referenceHead, rate, 480);
        // The parameter counts from 1 while the loop counts from 0. It is set before the first
        // block, so the reference plays the chosen slot from the first sample, like the note at
        // frame 0.
        setParam(reference, "pattern", float(note + 1));
        // Spreads the notes over several octaves while keeping the note name: 0 gives 24, 4 gives
        // 76, 5 gives 29 and 11 gives 47. Each is still equal to the loop's note modulo 12.
        const int midiNote = 24 + note + 12 * (note % 5);
        const auto a = render(*hosted, head, x, 480, rate,
                              {{0, juce::MidiMessage::noteOn(1, midiNote, 0.9f)}});
        const auto b = render(reference, referenceHead, x, 480, rate);
        EXPECT_EQ(maxDifference(a, b), 0.0f);
        hosted->setPlayHead(nullptr);
        reference.setPlayHead(nullptr);
    }
}

TEST_F(Vst3Bundle, TriggerSyncSwitchesOnTheGridLine)
{
    // 1/4 at 120 BPM, 48 kHz, from beat 0: lines every 24000 samples. A note
    // one sample after a line still takes that line, which reaches the late
    // engines at sample line + 8: the same as an immediate switch there. A
    // note three samples after waits for the next line.
    const double rate = 48000.0;
    // Runs past the second line at 48000, so the late switch at 48008 still leaves almost 4000
    // samples to compare.
    const auto x = signal(52000, rate);
    struct Case
    {
        std::int64_t note, immediateAt;
    };
    for (const auto& c : {Case{24001, 24008}, Case{24003, 48008}})
    {
        SCOPED_TRACE(c.note);
        auto hosted = loadBundle(rate, 500);
        ASSERT_NE(hosted, nullptr);
        kavel_test::TestPlayHead head, referenceHead;
        prepare(*hosted, head, rate, 500);
        KavelProcessor reference;
        prepare(reference, referenceHead, rate, 500);
        setHosted(*hosted, indexOf("triggerSync"), 3.0f, reference);
        // setHosted has just changed both sides. The reference goes back to 0 because it has to
        // switch at once, at the sample given by immediateAt.
        setParam(reference, "triggerSync", 0.0f);
        // The start at beat 0 is needed here: with render's default of 0.25 the first line would
        // come at sample 18000 instead of 24000.
        const auto a = render(*hosted, head, x, 500, rate,
                              {{c.note, juce::MidiMessage::noteOn(1, 67, 0.9f)}}, 0.0);
        const auto b = render(reference, referenceHead, x, 500, rate,
                              {{c.immediateAt, juce::MidiMessage::noteOn(1, 67, 0.9f)}}, 0.0);
        EXPECT_EQ(maxDifference(a, b), 0.0f);
        hosted->setPlayHead(nullptr);
        reference.setPlayHead(nullptr);
    }
}

TEST_F(Vst3Bundle, StateSavedThroughTheBundleRestoresInANewInstance)
{
    KavelProcessor source;
    // Slots, chain and parameters are all changed, so that an instance left at its defaults would
    // not pass for a restored one.
    source.setPattern(2, kavel::Pattern{}, false);
    source.setPattern(5, source.bank()[9], false);
    source.setChain("2x3,0x1,7x2");
    setParam(source, "smooth", 11.5f);
    setParam(source, "resample", 2.0f);
    juce::MemoryBlock own;
    source.getStateInformation(own);

    auto first = loadBundle(48000.0, 512);
    ASSERT_NE(first, nullptr);
    // Both temporaries live until the call returns and hold the same bytes, so the pointer and the
    // size belong together.
    first->setStateInformation(wrapForHost(own).getData(), int(wrapForHost(own).getSize()));
    // A change made through the host after loading is kept as well.
    first->getParameters()[indexOf("mix")]->setValueNotifyingHost(0.25f);
    // Hosts pass parameter changes on with the next block.
    kavel_test::TestPlayHead firstHead;
    prepare(*first, firstHead, 48000.0, 512);
    render(*first, firstHead, signal(512, 48000.0), 512, 48000.0);
    first->setPlayHead(nullptr);
    juce::MemoryBlock hostState;
    first->getStateInformation(hostState);

    auto second = loadBundle(48000.0, 512);
    ASSERT_NE(second, nullptr);
    second->setStateInformation(hostState.getData(), int(hostState.getSize()));
    const juce::MemoryBlock restored = ownStateOf(*second);

    // The same edit as the one made through the host: 25 on the plain scale for 0.25 normalised.
    setParam(source, "mix", 25.0f);
    juce::MemoryBlock expected;
    source.getStateInformation(expected);
    EXPECT_EQ(describeState(restored), describeState(expected));
    EXPECT_NEAR(second->getParameters()[indexOf("mix")]->getValue(), 0.25f, 1e-6);

    // Bad blobs leave it working with the state it has.
    juce::MemoryBlock truncated(own.getData(), own.getSize() / 3);
    juce::MemoryBlock oversized(own);
    // The added bytes are zeroed. The 32-bit value at byte 4 is then replaced by one close to the
    // largest int, far more than the block holds.
    oversized.setSize(own.getSize() + 1000000, true);
    *reinterpret_cast<std::int32_t*>(static_cast<char*>(oversized.getData()) + 4) = 0x7ffffff0;
    juce::MemoryBlock garbage(5000);
    // The fixed seed makes the random bytes the same in each run.
    juce::Random(9).fillBitsRandomly(garbage.getData(), garbage.getSize());
    kavel_test::TestPlayHead head;
    prepare(*second, head, 48000.0, 512);
    render(*second, head, signal(512, 48000.0), 512, 48000.0);
    // Everything before this position is the chain and the twelve patterns; the parameters start
    // here.
    const auto patternsEnd = describeState(expected).find("\npattern=");
    for (const auto& blob : {garbage, truncated, oversized})
    {
        // Handed over without the host's wrapper, the blob must change nothing, so the whole
        // description is compared, parameters included.
        second->setStateInformation(blob.getData(), int(blob.getSize()));
        EXPECT_EQ(describeState(ownStateOf(*second)), describeState(expected));
        // Handed on to the plug-in as its component state: the processor
        // refuses it and keeps its patterns and chain. (The framework's host
        // then re-reads the parameters, which may fall back to defaults.)
        second->setStateInformation(wrapForHost(blob).getData(), int(wrapForHost(blob).getSize()));
        EXPECT_EQ(describeState(ownStateOf(*second)).substr(0, patternsEnd),
                  describeState(expected).substr(0, patternsEnd));
    }
    // After all refused blobs the instance must still make sound, not just report the right state.
    const auto out = render(*second, head, signal(24000, 48000.0), 512, 48000.0);
    EXPECT_GT(energy(out), 1.0);
    second->setPlayHead(nullptr);
}
