#pragma once

// The plug-in's audio processor: parameters, four time engines in series,
// the bank of twelve slots with its lock-free publication, the chain, undo,
// the drum-loop preview and the saved state.

#include "engine/TimeEngine.h"
#include "plugin/BankSnapshots.h"
#include "plugin/BypassDelay.h"
#include "plugin/ChainText.h"
#include "plugin/HitDetector.h"
#include "plugin/HostTiming.h"
#include "plugin/KavelParams.h"
#include "plugin/Lv2Transport.h"
#include "update/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class KavelProcessor : public juce::AudioProcessor,
                       public juce::ChangeBroadcaster,
                       private juce::Timer,
                       private juce::AsyncUpdater
{
public:
    static constexpr int numLayers = 4;
    // Each engine renders `TimeEngine::delaySamples` late and the layers run in
    // series; the bypassed path is delayed as long.
    static constexpr int latencySamples = numLayers * kavel::TimeEngine::delaySamples;
    static constexpr int numSlots = kavel::PatternBank::numSlots;
    static_assert(BypassDelay::length == latencySamples,
                  "the bypassed output keeps the processed path's latency");
    static constexpr const char* defaultChain = "1x1,2x1";

    KavelProcessor();
    ~KavelProcessor() override;

    // Host-facing
    void prepareToPlay(double sampleRate, int maxBlock) override;
    void releaseResources() override {}
    void reset() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    const juce::String getName() const override { return "orvoKavel"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    // The one program needs a name: hosts and validators list it.
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    // Any thread. A load plays at once; off the message thread the editors
    // see its slots once the message thread has run.
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int size) override;

    // Editor-facing (message thread)
    juce::AudioProcessorValueTreeState& parameters() { return state; }
    const kavel::PatternBank& bank() const { return editableBank; }
    void selectSlot(int slot);
    void setPattern(int slot, const kavel::Pattern& pattern, bool undoable);
    // Plays `text` in `slot` without committing it; empty text ends the
    // audition. False when the text is not a pattern or the slot is invalid.
    bool audition(int slot, const juce::String& text);
    int auditioningSlot() const { return auditionSlot; }
    void setChain(const juce::String& text);
    juce::String chainText() const;
    juce::UndoManager& undoManager() { return undo; }
    // Turns the drum-loop preview on or off; false when the loop cannot be decoded.
    bool setPreview(bool on);
    bool previewActive() const { return previewOn.load(); }
    UpdateChecker& updateChecker() { return updates; }

    // Read by editors without locking
    int shownSlotNow() const { return shownSlot.load(std::memory_order_relaxed); }
    int shownChainStepNow() const { return shownChainStep.load(std::memory_order_relaxed); }
    const kavel::TimeEngine& engine(int layer) const { return engines[std::size_t(layer)]; }
    void getInputPeaks(float* out) const { engines[0].getInputPeaks(out); }

    // For tests
    std::size_t ownedSnapshots() const { return snapshots.ownedCount(); }
    void collectSnapshots() { snapshots.collect(); }

private:
    // The decoded drum loop, played while the host is stopped.
    struct PreviewLoop
    {
        juce::AudioBuffer<float> audio;
        double rate = 44100.0;
    };

    // One host block's rendering: the block's facts and how far the layers
    // have rendered it.
    struct RenderPass
    {
        float* const* channels = nullptr;
        int channelCount = 0;
        int sampleCount = 0;
        int renderedTo = 0;
        bool playing = false;
        double ppq = 0.0;
        double bpm = 120.0;
        double beatsPerSample = 0.0;
        double samplesPerBeat = 0.0;
        std::int64_t hostSample = 0;
        double syncBeats = 0.0;
        double syncOrigin = 0.0; // a trigger sync line falls on syncOrigin + k * syncBeats
        int paramSlot = 0;
        const kavel::PatternBank* bank = nullptr;
    };

    // Host position as read from the play head.
    struct HostPosition
    {
        bool playing = false;
        double ppq = 0.0;
        double bpm = 120.0;
        bool hasTimeSignature = false;
        int numerator = 4, denominator = 4;
        bool hasBarStart = false;
        double barStart = 0.0;
        bool exact = false; // ppq reckoned from the host's exact sample position
    };

    // A saved state read back: the parameter tree, the chain and the slots
    // (when the state had them).
    struct LoadedState
    {
        juce::ValueTree tree;
        juce::String chain;
        std::optional<kavel::PatternBank> bank;
    };
    std::optional<LoadedState> readState(const void* data, int size) const;
    void finishLoad();
    void handleAsyncUpdate() override;

    void timerCallback() override;
    void publishBank();
    void publishChain();
    float param(int index) const { return rawValues[std::size_t(index)]->load(); }
    void updateEngineSettings();
    void updateBand();

    // Audio thread
    void process(float* const* channels, int c, int n, const juce::MidiBuffer& midi);
    HostPosition readHost(int n);
    double barReference(const HostPosition& host, double ppq, double beats, bool ownClock) const;
    bool playPreview(RenderPass& pass, HostPosition& host);
    void renderUpTo(RenderPass& pass, int end);
    static double nextSyncLine(const RenderPass& pass, double ppq);
    std::int64_t switchSample(const RenderPass& pass, double ppq) const;
    void applyDuePending(RenderPass& pass, int s);
    void applyPendingNow(RenderPass& pass, std::int64_t at);
    void select(RenderPass& pass, int slot, int s, bool restart);
    void handleHitsBefore(RenderPass& pass, int s, int& nextHit);
    void handleMidi(RenderPass& pass, const juce::MidiMessage& message, int s);
    void playChain(RenderPass& pass, const HostPosition& host, bool ownClock);
    void applyChainBar(std::int64_t bar, const chain::Steps& steps);

    // Audition
    int auditionSlot = -1;
    kavel::Pattern auditionPattern;

    // Parameters
    juce::AudioProcessorValueTreeState state;
    std::array<std::atomic<float>*, KavelParams::count> rawValues{};

    // Chain, packed for the audio thread
    std::array<std::atomic<std::uint16_t>, chain::maxSteps> chainEntries{};
    std::atomic<int> chainLength{0};

    // The parameter tree's type, also the saved state's outer tag.
    static constexpr const char* stateType = "OrvoKavel";
    // Held by the message thread while it changes the bank or the chain, and
    // by a host's save or load on any other thread. Never taken on the audio
    // thread.
    mutable std::recursive_mutex sessionLock;
    juce::String chain;
    // Slots loaded off the message thread: already playing, shown to the
    // editors once the message thread takes them over.
    std::optional<kavel::PatternBank> pendingBank;

    // Bank
    kavel::PatternBank editableBank;
    BankSnapshots snapshots;
    juce::UndoManager undo;

    std::array<kavel::TimeEngine, numLayers> engines;
    double sampleRate = 44100.0;

    // Slot choice
    int paramSlot = -1;
    int currentSlot = 0;
    int pendingSlot = -1;
    double switchPpq = 0.0;
    std::array<int, 16> heldNotes{};
    int heldCount = 0;
    std::atomic<int> shownSlot{0};
    const kavel::Pattern emptyPattern;
    bool chainRest = false;

    HitDetector hits;
    double restartAnchor = 0.0;
    bool restartPending = false;
    bool restartLatch = false;

    // Transport memory
    Lv2Transport lv2Transport;
    // How the host's position relates to the audio it hands over (HostTiming.h).
    const HostTiming timing =
        wrapperType == wrapperType_Standalone ? HostTiming{} : hostTiming(latencySamples);
    bool predictionValid = false;
    double bpmPrevious = 0.0;
    double ppqPredicted = 0.0;

    // Chain bar tracking
    bool barTrackingValid = false;
    double barStart = 0.0;
    double barBeats = 4.0;
    std::int64_t barCounter = 0;

    BypassDelay bypass;
    juce::AudioBuffer<float> scratch;

    // Preview
    std::unique_ptr<PreviewLoop> previewLoop;
    std::atomic<PreviewLoop*> previewForAudio{nullptr};
    std::atomic<bool> previewOn{false};
    bool previewPlaying = false;
    double previewPpq = 0.0;

    std::atomic<int> shownChainStep{-1};
    bool freeRunning = false;
    double freeRunPpq = 0.0;
    std::atomic<bool> slotChangedByEditor{false};

    UpdateChecker updates;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KavelProcessor)
};
