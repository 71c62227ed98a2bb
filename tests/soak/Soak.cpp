#include "Soak.h"

#include "PluginAllocations.h"
#include "plugin/ChainText.h"
#include "ui/model/Pattern.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <tuple>

namespace kavel_soak
{
namespace
{
constexpr double rates[] = {44100.0, 48000.0, 96000.0};
constexpr int maxBlock = 4096;

// The loudest output a correct plug-in can give for input within full scale.
// No stage applies gain, but three linear stages can peak above their input
// when it is shaped against them (a full-scale square wave gets part way): each
// is bounded by the sum of the magnitudes of its impulse response, measured
// on the engine's own coefficients at the worst sample rate, split frequency,
// cutoff and resonance (the filter's for settings held still; its 4 ms glides
// stay near it). With a band chosen, the effected band can be played
// from another moment than the kept band it is added back to, so their
// peaks add. Every other stage (fades, levels, grains, Warm, crush, drive,
// the dry/wet mix) is a weighted average or a clamp and never exceeds its
// input. The four layers run in series, so the bound is raised to the 4th
// power (about 68000): the check catches runaway or non-finite output, not
// overshoot; `--limit` sets a lower one for a run by hand that hunts it.
constexpr double interpolationPeak = 2.05; // 16-tap read at a half-sample fraction
constexpr double effectedBandPeak = 2.96;  // crossover's high part (worst split 20 Hz)
constexpr double keptBandPeak = 1.17;      // crossover's low part (worst 5 kHz)
constexpr double filterLanePeak = 2.47;    // notch or high-pass at a 20 Hz cutoff
constexpr double layerPeak = interpolationPeak * effectedBandPeak * filterLanePeak + keptBandPeak;
constexpr double outputBound = layerPeak * layerPeak * layerPeak * layerPeak;

// A host transport that moves, jumps, changes tempo and meter and sometimes
// reports its position with jitter, without bar lines or not at all.
struct SoakPlayHead : juce::AudioPlayHead
{
    bool playing = true;
    double ppq = 0.0;
    double jitter = 0.0; // beats added to the reported position
    double bpm = 120.0;
    int numerator = 4, denominator = 4;
    bool hasPosition = true;
    bool reportsBarStart = true;
    bool reportsTimeSignature = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition) return {};
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setPpqPosition(ppq + jitter);
        info.setBpm(bpm);
        if (reportsTimeSignature) info.setTimeSignature(TimeSignature{numerator, denominator});
        if (reportsBarStart)
        {
            const double bar = numerator * 4.0 / denominator;
            info.setPpqPositionOfLastBarStart(std::floor(ppq / bar + 1e-9) * bar);
        }
        return info;
    }
};

// The host's state wraps the plug-in's own bytes in its XML.
juce::MemoryBlock wrapForHost(const juce::MemoryBlock& own)
{
    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")->addTextElement(own.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary(state, out);
    return out;
}

std::unique_ptr<juce::XmlElement> ownStateXml(const juce::MemoryBlock& hostState)
{
    auto host =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), int(hostState.getSize()));
    if (host == nullptr) return nullptr;
    auto* component = host->getChildByName("IComponent");
    if (component == nullptr) return nullptr;
    juce::MemoryBlock own;
    own.fromBase64Encoding(component->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary(own.getData(), int(own.getSize()));
}

// What must survive a save and load: the chain and the twelve slot texts.
std::string contentOf(const juce::XmlElement* own)
{
    if (own == nullptr) return "<no state>";
    std::string text = own->getStringAttribute("chain").toStdString();
    const auto* patterns = own->getChildByName("Patterns");
    if (patterns == nullptr) return text + "<no patterns>";
    for (const auto* slot : patterns->getChildIterator())
        text += "\n" + slot->getStringAttribute("text").toStdString();
    return text;
}

class Session
{
public:
    Session(const std::string& bundle, RandomContent& content, Figures& figuresOut, float limit)
        : random(content), figures(figuresOut), outputLimit(limit)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, bundle);
        if (found.isEmpty()) return;
        rate = rates[random.between(0, 2)];
        juce::String error;
        plugin = format.createInstanceFromDescription(*found[0], rate, maxBlock, error);
        if (plugin == nullptr) return;
        if (!watchModule("orvoKavel.so"))
        {
            fail("cannot watch the plug-in's allocations");
            plugin = nullptr;
            return;
        }
        ++figures.instances;
        channels = 2;
        if (random.chance(0.2))
        {
            auto layout = plugin->getBusesLayout();
            layout.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
            layout.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
            if (plugin->setBusesLayout(layout)) channels = 1;
        }
        plugin->setPlayHead(&head);
        prepare();
        buffer.setSize(2, maxBlock);
        midi.ensureSize(16384);
        head.ppq = random.uniform(0.0, 64.0);
    }

    ~Session()
    {
        if (plugin != nullptr) plugin->setPlayHead(nullptr);
    }

    bool loaded() const { return plugin != nullptr; }

    // One host cycle: maybe a message-thread action, then one audio block.
    void step(std::int64_t block)
    {
        blockIndex = block;
        messageThreadAction();
        moveTransport();

        const int n = random.blockSize();
        random.fillInput(buffer, n, rate);
        midi.clear();
        random.addMidi(midi, n);
        figures.midiEvents += midi.getNumEvents();
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), channels, n);

        AllocationCounts counts;
        {
            PluginAllocationWatch watch;
            plugin->processBlock(view, midi);
            counts = watch.counts();
        }
        if (counts.allocations != 0 || counts.frees != 0)
            fail("the plug-in allocated " + std::to_string(counts.allocations) +
                 " times and freed " + std::to_string(counts.frees) + " times on the audio thread");
        figures.allocations += counts.allocations;
        figures.frameworkAllocations += counts.frameworkAllocations;
        figures.frameworkFrees += counts.frameworkFrees;
        figures.outputPeak = std::max(figures.outputPeak, peakOf(view, n));
        checkOutput(view, n);

        ++figures.blocks;
        ++figures.blocksPerRate[int(rate)];
        if (channels == 1) ++figures.monoBlocks;
        if (auto* bypass = plugin->getBypassParameter(); bypass && bypass->getValue() >= 0.5f)
            ++figures.bypassedBlocks;
        figures.audioSeconds += n / rate;
        if (head.playing) head.ppq += n * head.bpm / 60.0 / rate;
    }

private:
    void prepare()
    {
        plugin->setPlayConfigDetails(channels, channels, rate, maxBlock);
        plugin->prepareToPlay(rate, maxBlock);
    }

    void fail(const std::string& what)
    {
        ++figures.failures;
        std::ostringstream line;
        line << "block " << blockIndex << " (" << rate << " Hz, " << channels << " ch): " << what;
        if (figures.firstFailure.empty()) figures.firstFailure = line.str();
        std::fprintf(stderr, "FAIL %s\n", line.str().c_str());
    }

    static float peakOf(const juce::AudioBuffer<float>& out, int n)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            peak = std::max(peak, out.getMagnitude(ch, 0, n));
        return peak;
    }

    void checkOutput(const juce::AudioBuffer<float>& out, int n)
    {
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
        {
            const float* x = out.getReadPointer(ch);
            for (int i = 0; i < n; ++i)
                if (!std::isfinite(x[i]) || std::abs(x[i]) > outputLimit)
                {
                    fail("output sample " + std::to_string(i) + " of channel " +
                         std::to_string(ch) + " is " + std::to_string(x[i]) + " (block of " +
                         std::to_string(n) + "; " + settings() + ")");
                    return;
                }
        }
    }

    // The parameters and the transport, to reproduce a failing block.
    std::string settings() const
    {
        std::string text;
        for (auto* parameter : plugin->getParameters())
            text += (parameter->getName(32) + "=" + parameter->getCurrentValueAsText() + ", ")
                        .toStdString();
        juce::MemoryBlock state;
        plugin->getStateInformation(state);
        return text + "tempo " + std::to_string(head.bpm) + ", beat " + std::to_string(head.ppq) +
               (head.playing ? ", playing" : ", stopped") + "; chain and slot texts:\n" +
               contentOf(ownStateXml(state).get());
    }

    void moveTransport()
    {
        head.jitter = random.chance(0.2) ? random.uniform(-0.5, 0.5) * head.bpm / 60.0 / rate : 0.0;
        if (random.chance(0.004)) head.playing = !head.playing;
        if (random.chance(0.01))
        {
            ++figures.jumps;
            const int kind = random.between(0, 9);
            if (kind < 4) // a loop jump back by whole bars
                head.ppq = std::max(0.0, head.ppq - 4.0 * random.between(1, 8));
            else if (kind < 8)
                head.ppq = random.uniform(-16.0, 20000.0);
            else if (kind < 9)
                head.ppq = random.chance(0.5) ? 1e15 : -1e13; // implausible
            else
                head.ppq += random.uniform(-0.01, 0.01);
        }
        if (random.chance(0.01))
        {
            ++figures.tempoChanges;
            const int kind = random.between(0, 19);
            head.bpm = kind == 0   ? 1.0
                       : kind == 1 ? 999.0
                       : kind == 2 ? 0.0
                                   : random.uniform(40.0, 300.0);
        }
        if (random.chance(0.003))
        {
            static constexpr std::pair<int, int> meters[] = {
                {4, 4}, {3, 4}, {6, 8}, {7, 8}, {5, 4}, {2, 2}, {1, 16}, {32, 1}, {12, 8}};
            std::tie(head.numerator, head.denominator) = meters[random.between(0, 8)];
        }
        if (random.chance(0.003)) head.reportsBarStart = !head.reportsBarStart;
        if (random.chance(0.002)) head.reportsTimeSignature = !head.reportsTimeSignature;
        head.hasPosition = !random.chance(0.003);
    }

    void messageThreadAction()
    {
        if (random.chance(0.05)) changeParameters();
        if (random.chance(0.004)) saveAndReload();
        if (random.chance(0.004)) loadRandomPatterns();
        if (random.chance(0.0005)) loadGarbage();
        if (random.chance(0.001))
        {
            ++figures.resets;
            plugin->reset();
        }
        if (random.chance(0.0005))
        {
            // The host changes its sample rate.
            ++figures.ratePrepares;
            plugin->releaseResources();
            rate = rates[random.between(0, 2)];
            prepare();
        }
        // Timers (the processor frees old bank snapshots on one) and change
        // messages run now and then, as on a host's message thread.
        if (blockIndex % 256 == 0) juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }

    void changeParameters()
    {
        const auto& parameters = plugin->getParameters();
        for (int k = random.between(1, 3); k > 0; --k)
        {
            auto* parameter = parameters[random.between(0, parameters.size() - 1)];
            // The bypass is switched seldom, so that most blocks are processed.
            if (parameter == plugin->getBypassParameter() && !random.chance(0.1)) continue;
            parameter->setValueNotifyingHost(float(random.uniform(0.0, 1.0)));
            ++figures.parameterChanges;
        }
    }

    void saveAndReload()
    {
        juce::MemoryBlock saved;
        plugin->getStateInformation(saved);
        ++figures.saves;
        const auto before = ownStateXml(saved);
        if (before == nullptr) return fail("the saved state does not read");
        plugin->setStateInformation(saved.getData(), int(saved.getSize()));
        ++figures.loads;
        juce::MemoryBlock again;
        plugin->getStateInformation(again);
        ++figures.saves;
        const auto after = ownStateXml(again);
        if (contentOf(before.get()) != contentOf(after.get()))
            fail("a saved state loads back differently:\n" + contentOf(before.get()) + "\n---\n" +
                 contentOf(after.get()));
    }

    // A state from this instance with random slot texts and a random chain:
    // texts that read are kept in their canonical form, the others leave
    // their slot empty.
    void loadRandomPatterns()
    {
        juce::MemoryBlock saved;
        plugin->getStateInformation(saved);
        ++figures.saves;
        auto own = ownStateXml(saved);
        if (own == nullptr) return fail("the saved state does not read");
        auto* patterns = own->getChildByName("Patterns");
        if (patterns == nullptr) return fail("the saved state has no patterns");

        std::string expected;
        const std::string chainText = random.chainText();
        own->setAttribute("chain", juce::String(chainText));
        expected = chain::normalise(chainText);
        for (auto* slot : patterns->getChildIterator())
        {
            const std::string text =
                random.chance(0.7) ? random.validPatternText() : random.brokenPatternText();
            slot->setAttribute("text", juce::String::fromUTF8(text.c_str(), int(text.size())));
            const auto pattern = kavel::Pattern::fromText(text);
            if (!pattern) ++figures.invalidTexts;
            expected += "\n" + (pattern ? pattern->toText() : kavel::Pattern{}.toText());
        }
        juce::MemoryBlock ownBytes;
        juce::AudioProcessor::copyXmlToBinary(*own, ownBytes);
        const auto wrapped = wrapForHost(ownBytes);
        plugin->setStateInformation(wrapped.getData(), int(wrapped.getSize()));
        ++figures.loads;

        juce::MemoryBlock loaded;
        plugin->getStateInformation(loaded);
        ++figures.saves;
        const auto got = contentOf(ownStateXml(loaded).get());
        if (got != expected)
            fail("a state with random texts loads as\n" + got + "\n---\nnot\n" + expected);
    }

    void loadGarbage()
    {
        juce::MemoryBlock garbage(std::size_t(random.between(0, 20000)));
        for (std::size_t i = 0; i < garbage.getSize(); ++i)
            garbage[i] = char(random.between(0, 255));
        if (garbage.getSize() > 8 && random.chance(0.5))
            std::memcpy(garbage.getData(), "VC2!", 4); // the right magic, nonsense after it
        const auto wrapped = wrapForHost(garbage);
        plugin->setStateInformation(wrapped.getData(), int(wrapped.getSize()));
        plugin->setStateInformation(garbage.getData(), int(garbage.getSize()));
        ++figures.refusedBlobs;
    }

    RandomContent& random;
    Figures& figures;
    float outputLimit;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    SoakPlayHead head;
    double rate = 48000.0;
    int channels = 2;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::int64_t blockIndex = 0;
};

double nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}
} // namespace

std::string Figures::summary() const
{
    std::ostringstream out;
    out << "blocks " << blocks << " (" << bypassedBlocks << " bypassed, " << monoBlocks << " mono)"
        << ", audio " << audioSeconds << " s, wall " << wallSeconds << " s, instances " << instances
        << "\nrates:";
    for (const auto& [rate, count] : blocksPerRate)
        out << " " << rate << " Hz " << count << " blocks;";
    out << "\nMIDI events " << midiEvents << ", parameter changes " << parameterChanges
        << ", saves " << saves << ", loads " << loads << " (" << invalidTexts
        << " unreadable slot texts), refused blobs " << refusedBlobs << "\njumps " << jumps
        << ", tempo changes " << tempoChanges << ", resets " << resets << ", rate changes "
        << ratePrepares << "\noutput peak " << outputPeak << ", allocations on the audio thread "
        << allocations << " by the plug-in's code, " << frameworkAllocations << " (and "
        << frameworkFrees << " frees) by the framework's VST3 wrapper"
        << "\nfailures " << failures;
    if (!firstFailure.empty()) out << ", first: " << firstFailure;
    return out.str();
}

Figures runSoak(const std::string& bundle, const Limits& limits)
{
    Figures figures;
    RandomContent random(limits.seed);
    const double start = nowSeconds();
    double nextProgress = start + 60.0;
    std::int64_t block = 0;
    const auto done = [&]
    {
        return figures.failures >= 20 || (limits.blocks >= 0 && block >= limits.blocks) ||
               nowSeconds() - start >= limits.wallSeconds;
    };
    while (!done())
    {
        Session session(bundle, random, figures,
                        float(limits.outputLimit > 0.0 ? limits.outputLimit : outputBound));
        if (!session.loaded())
        {
            ++figures.failures;
            figures.firstFailure = "the bundle does not load: " + bundle;
            break;
        }
        for (int k = random.between(200, 4000); k > 0 && !done(); --k)
        {
            session.step(block++);
            if (limits.progress && nowSeconds() >= nextProgress)
            {
                figures.wallSeconds = nowSeconds() - start;
                std::printf("%s\n\n", figures.summary().c_str());
                std::fflush(stdout);
                nextProgress += 60.0;
            }
        }
    }
    figures.wallSeconds = nowSeconds() - start;
    return figures;
}
} // namespace kavel_soak
