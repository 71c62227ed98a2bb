/*
 * Holds the editable state and passes it on to the audio side. Pattern edits go into editableBank,
 * and publishBank hands over a copy, with any auditioned pattern laid over it. The chain is kept
 * as text under sessionLock and published as packed steps in atomics. The preview loop is decoded
 * on first use and published through an atomic pointer.
 */
#include "plugin/KavelProcessor.h"

#include "editor/WebEditor.h"
#include "editor/native/KavelEditor.h"
#include "plugin/KavelParams.h"
#include "plugin/ProductConfig.h"
#include "plugin/SetPatternAction.h"
#include "ui/model/Catalogue.h"

#include <BinaryData.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace
{
// A framework editor with nothing on it, as large as ours: what the window
// costs by itself, the floor an editor's idle cost is measured against
// (ORVOKAVEL_EDITOR=plain, bench/editor-idle-cost --plain).
class PlainEditor : public juce::AudioProcessorEditor
{
public:
    explicit PlainEditor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p)
    {
        setSize(KavelEditor::contentWidth, KavelEditor::contentHeight);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};
} // namespace

KavelProcessor::KavelProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      state(*this, nullptr, stateType, KavelParams::createLayout())
{
    kavelProductConfig();
    // Looked up once, so that later reads need no search by id.
    for (std::size_t k = 0; k < rawValues.size(); ++k)
        rawValues[k] = state.getRawParameterValue(KavelParams::ids[k]);
    // Built here so that the audio thread never runs its one-time set-up.
    (void)emptyPattern.layer(1);

    editableBank = kavel::defaultBank();
    setChain(defaultChain);
    publishBank();
    setLatencySamples(latencySamples);
    // Twice a second, to free snapshots that could not go when they were replaced.
    startTimer(500);
}

KavelProcessor::~KavelProcessor()
{
    // Stopped first, so that no callback reaches members that are being destroyed.
    stopTimer();
    cancelPendingUpdate();
}

// Mono to mono or stereo to stereo; a mono input with a stereo output is refused.
bool KavelProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

// The caller owns the editor returned. Any value of the variable other than "plain" leaves the
// usual choice: the web editor where available, otherwise the native one.
juce::AudioProcessorEditor* KavelProcessor::createEditor()
{
    if (const char* kind = std::getenv("ORVOKAVEL_EDITOR");
        kind && std::string_view(kind) == "plain")
        return new PlainEditor(*this);
    if (WebEditor::available()) return new WebEditor(*this);
    return new KavelEditor(*this);
}

void KavelProcessor::timerCallback()
{
    // publish() collects too, but it keeps the snapshot the audio thread still has in use. With no
    // further edit, that one would stay allocated until this runs.
    snapshots.collect();
}

void KavelProcessor::publishBank()
{
    auto snapshot = std::make_unique<kavel::PatternBank>(editableBank);
    // Only the copy gets the auditioned pattern, so ending the audition and publishing again
    // brings the stored one back.
    if (auditionSlot >= 0) (*snapshot)[auditionSlot] = auditionPattern;
    snapshots.publish(std::move(snapshot));
}

void KavelProcessor::selectSlot(int slot)
{
    auto* parameter = state.getParameter("pattern");
    const int number = std::clamp(slot + 1, 1, numSlots);
    // The gesture brackets let a host record the change as one complete touch of the control.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1(float(number)));
    parameter->endChangeGesture();
    slotChangedByEditor.store(true);
    shownSlot.store(slot, std::memory_order_relaxed);
}

void KavelProcessor::setPattern(int slot, const kavel::Pattern& pattern, bool undoable)
{
    // Any call ends a running audition, even one that then returns for a bad slot or an unchanged
    // pattern.
    if (auditionSlot >= 0)
    {
        auditionSlot = -1;
        publishBank();
    }
    if (slot < 0 || slot >= kavel::PatternBank::numSlots) return;
    // Keeps edits that change nothing out of the undo history.
    if (editableBank[slot] == pattern) return;

    if (undoable)
    {
        undo.beginNewTransaction();
        // The undo manager takes ownership of the action and performs it at once. The action
        // carries both the old and the new pattern, so it can go either way.
        undo.perform(new SetPatternAction(*this, slot, editableBank[slot], pattern));
        return;
    }
    {
        // Held for the write only; publishing and notifying happen after its release.
        const std::scoped_lock lock(sessionLock);
        editableBank[slot] = pattern;
    }
    publishBank();
    sendChangeMessage();
}

// Plays a pattern in a slot without storing it; empty text ends that. Text that does not parse or
// a slot out of range returns false and leaves a running audition as it was.
bool KavelProcessor::audition(int slot, const juce::String& text)
{
    if (text.isEmpty())
    {
        if (auditionSlot >= 0)
        {
            auditionSlot = -1;
            publishBank();
        }
        return true;
    }
    const auto pattern = kavel::Pattern::fromText(text.toStdString());
    if (!pattern || slot < 0 || slot >= kavel::PatternBank::numSlots) return false;
    // Sending the same pattern for the same slot again costs no new snapshot.
    if (slot != auditionSlot || !(*pattern == auditionPattern))
    {
        auditionSlot = slot;
        auditionPattern = *pattern;
        publishBank();
    }
    return true;
}

void KavelProcessor::setChain(const juce::String& text)
{
    {
        // publishChain takes this lock again on the same thread, so it has to be a recursive one.
        // Holding it across both steps keeps the text and the published steps in line.
        const std::scoped_lock lock(sessionLock);
        chain = juce::String(chain::normalise(text.toStdString()));
        publishChain();
    }
    sendChangeMessage();
}

juce::String KavelProcessor::chainText() const
{
    const std::scoped_lock lock(sessionLock);
    return chain;
}

void KavelProcessor::publishChain()
{
    // Under the session lock: a load on another thread publishes too.
    const std::scoped_lock lock(sessionLock);
    // Entries past the length are zero and are stored as well, so nothing of a longer chain before
    // stays behind.
    const chain::Steps steps = chain::parse(chain.toStdString());
    // Entries first, then the length: a block that sees the new length reads
    // entries that are at worst from the old chain, never outside the array.
    for (std::size_t k = 0; k < steps.entries.size(); ++k)
        chainEntries[k].store(steps.entries[k], std::memory_order_relaxed);
    chainLength.store(steps.length, std::memory_order_release);
}

// Returns whether the preview ended up as asked: false when it was to be switched on but the loop
// could not be decoded. A later call then tries again.
bool KavelProcessor::setPreview(bool on)
{
    if (on && previewLoop == nullptr)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // The `false` makes the stream read the embedded data in place instead of copying it.
        auto stream = std::make_unique<juce::MemoryInputStream>(
            KavelBinaryData::groove_flac, KavelBinaryData::groove_flacSize, false);
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(std::move(stream)));
        if (reader != nullptr && reader->lengthInSamples > 0 && reader->numChannels > 0)
        {
            auto loop = std::make_unique<PreviewLoop>();
            const int frames = int(reader->lengthInSamples);
            loop->audio.setSize(2, frames);
            reader->read(&loop->audio, 0, frames, 0, true, true);
            // A mono loop gets the same signal on both channels.
            if (reader->numChannels == 1) loop->audio.copyFrom(1, 0, loop->audio, 0, 0, frames);
            loop->rate = reader->sampleRate > 0 ? reader->sampleRate : 44100.0;
            previewLoop = std::move(loop);
            // Stored only once the loop is complete, so a reader of the pointer does not meet a
            // half-filled buffer. Switching off leaves the loop allocated and the pointer valid.
            previewForAudio.store(previewLoop.get());
        }
    }
    previewOn.store(on && previewLoop != nullptr);
    sendChangeMessage();
    return previewOn.load() == on;
}
