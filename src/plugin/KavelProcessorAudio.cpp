// The audio callback: transport, preview, play when stopped, hits, slot
// choice by parameter, MIDI and chain, and rendering through the four
// engines in series. Runs on the audio thread: no allocation, no locks.

#include "plugin/KavelParams.h"
#include "plugin/KavelProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns each host block into runs of samples with one fixed slot and sends every run through the
// engines in place. process() gathers the block's facts in a RenderPass, then either the chain or
// the parameter, hits and MIDI decide where the slot changes. Each change first renders up to its
// sample with the old slot through renderUpTo() and only then alters currentSlot, chainRest or
// restartAnchor, because rendering reads those members as they stand. A change that must wait for
// a trigger sync line stays in pendingSlot and switchPpq, across blocks if need be.
// prepareToPlay() has to come first, as it sets the sample rate, the engines and the scratch
// buffer.
constexpr double barTolerance = 1.0 / 960.0;

// Rounds to the nearest choice and clamps to 0..last, so the result can index a table or be cast
// to an enum: 1.6 with last 2 gives 2. NaN and infinity give 0, since rounding them to an integer
// has no defined result.
int nearestIndex(float value, int last)
{
    if (!std::isfinite(value)) return 0;
    return std::clamp(int(std::lround(value)), 0, last);
}

// Beats in one bar of the host's meter; 4 when the host tells none.
double meterBeats(bool hasTimeSignature, int numerator, int denominator)
{
    // 6/8 gives 6 * 4 / 8 = 3 beats. The lower bounds on the denominator and the result keep later
    // divisions by the bar length away from zero.
    return hasTimeSignature ? std::clamp(numerator * 4.0 / std::max(denominator, 1), 1.0, 32.0)
                            : 4.0;
}
} // namespace

// Where the bar holding `ppq` starts. The host's own bar start is taken only
// when it fits the position and the meter: some hosts report one that lies
// after the position or bars behind it (or a fixed four beats per bar in any
// meter). Otherwise the bar is counted from the position with bars of the
// meter from the song's start.
double KavelProcessor::barReference(const HostPosition& host, double ppq, double beats,
                                    bool ownClock) const
{
    // With four beats and a position of 9.5, a bar start of 8 is accepted and one of 4 is refused
    // as a bar behind. On our own clock the host's bar start belongs to a position that is not
    // being played.
    if (host.hasBarStart && !ownClock && host.barStart <= ppq + barTolerance &&
        host.barStart > ppq - beats - barTolerance)
        return host.barStart;
    // The tolerance counts a position just short of a line as on it: 7.9995 with four beats gives
    // 8, not 4.
    return beats * std::floor(ppq / beats + barTolerance / beats);
}

void KavelProcessor::prepareToPlay(double sr, int maxBlock)
{
    // Beats per sample are found by dividing by the rate, so a zero or negative one is replaced.
    sampleRate = sr > 0.0 ? sr : 44100.0;
    const int channels = std::max(1, getTotalNumInputChannels());
    for (auto& e : engines)
        e.prepare(sampleRate, maxBlock, channels);
    updateEngineSettings();
    for (auto& e : engines)
        e.reset();

    hits.prepare(sampleRate);
    // -1 makes the next block without a chain take the parameter's slot at once instead of
    // treating it as a change that waits for a sync line.
    paramSlot = -1;
    pendingSlot = -1;
    heldCount = 0;
    freeRunning = false;
    previewPlaying = false;
    predictionValid = false;
    barTrackingValid = false;
    lv2Transport.reset();
    bypass.clear();
    // Sized here because processBlockBypassed() may not allocate; it skips the engines when a
    // block does not fit.
    scratch.setSize(std::max(2, getTotalNumOutputChannels()), std::max(1, maxBlock));
    setLatencySamples(latencySamples);
}

// Clears the sound and the transport memory but keeps the slot choice, a pending switch, held
// notes and the preview's place. With restartLatch cleared, the next playing block also drops an
// old restart anchor.
void KavelProcessor::reset()
{
    const juce::ScopedLock lock(getCallbackLock());
    for (auto& e : engines)
        e.reset();
    hits.reset();
    predictionValid = false;
    restartLatch = false;
    barTrackingValid = false;
    freeRunning = false;
    bypass.clear();
}

// Runs at every rendered block as well as in preparation, so parameter changes arrive at block
// boundaries. The mix goes from percent to 0..1; a NaN would pass through the clamp, so it is
// skipped and the engines keep their last target.
void KavelProcessor::updateEngineSettings()
{
    const float smooth = param(KavelParams::smooth);
    const float mix = param(KavelParams::mix) / 100.0f;
    for (auto& e : engines)
    {
        e.setSmoothMs(smooth);
        if (!std::isnan(mix)) e.setMixTarget(std::clamp(mix, 0.0f, 1.0f));
    }
    updateBand();
}

void KavelProcessor::updateBand()
{
    const auto band = kavel::TimeEngine::Band(nearestIndex(param(KavelParams::band), 2));
    const float split = param(KavelParams::bandSplit);
    const auto resample =
        kavel::TimeEngine::Resample(nearestIndex(param(KavelParams::resample), 2));
    const int refresh = KavelParams::repeatRefreshSixteenths[std::size_t(
        nearestIndex(param(KavelParams::repeatRefresh), 5))];
    for (auto& e : engines)
    {
        e.setBand(band, split);
        e.setResample(resample);
        e.setRefreshOverride(refresh);
    }
}

// At most two channels are processed, which is what the pointer array in renderUpTo() holds.
void KavelProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int c = std::min({buffer.getNumChannels(), getTotalNumInputChannels(), 2});
    // Must come before process(), which overwrites the buffer: the bypass delay needs the
    // unprocessed input so that a later switch to bypass can carry on from it.
    if (c > 0) bypass.remember(buffer.getArrayOfReadPointers(), c, n);
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, n);
    process(buffer.getArrayOfWritePointers(), c, n, midi);
}

void KavelProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int c = std::min({buffer.getNumChannels(), getTotalNumInputChannels(), 2});
    // The engines keep running on a copy so that history, playhead and meter
    // carry on; a block longer than prepared skips them rather than allocate.
    if (c > 0 && n <= scratch.getNumSamples() && c <= scratch.getNumChannels())
    {
        for (int ch = 0; ch < c; ++ch)
            scratch.copyFrom(ch, 0, buffer, ch, 0, n);
        process(scratch.getArrayOfWritePointers(), c, n, midi);
    }
    // Delays the buffer in place, so it has to follow the copy into scratch; otherwise the engines
    // would be fed late audio.
    if (c > 0) bypass.delay(buffer.getArrayOfWritePointers(), c, n);
    for (int ch = c; ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, n);
}

// Fills in what the host tells and leaves the defaults for the rest: stopped, position 0, 120 bpm.
// The tempo returned lies within 1..999, and a host that plays without a finite position counts as
// stopped.
KavelProcessor::HostPosition KavelProcessor::readHost(int n)
{
    HostPosition host;
    if (auto* head = getPlayHead())
    {
        auto position = head->getPosition();
        if (wrapperType == wrapperType_LV2) position = lv2Transport.follow(position, n, sampleRate);
        if (position)
        {
            host.playing = position->getIsPlaying();
            if (const auto bpm = position->getBpm(); bpm && std::isfinite(*bpm)) host.bpm = *bpm;
            if (const auto ppq = position->getPpqPosition(); ppq && std::isfinite(*ppq))
            {
                const double bpm = std::clamp(host.bpm, 1.0, 999.0);
                const auto samples = position->getTimeInSamples();
                const auto exact = beatFromSamples(
                    timing, *ppq, samples ? std::optional<std::int64_t>(*samples) : std::nullopt,
                    bpm, sampleRate);
                host.exact = exact.has_value();
                // The lag is in samples and is turned into beats: 32 samples at 120 bpm and 48000
                // Hz would add 32 * 120 / 60 / 48000, about 0.00133 beats.
                host.ppq = exact.value_or(*ppq) + timing.positionLag * bpm / 60.0 / sampleRate;
            }
            else
                host.playing = false;
            if (const auto sig = position->getTimeSignature())
            {
                host.hasTimeSignature = true;
                host.numerator = sig->numerator;
                host.denominator = sig->denominator;
            }
            if (const auto bar = position->getPpqPositionOfLastBarStart();
                bar && std::isfinite(*bar))
            {
                host.hasBarStart = true;
                host.barStart = *bar;
            }
        }
    }
    host.bpm = std::clamp(host.bpm, 1.0, 999.0);

    // Hosts that report the position with a little jitter would make the
    // engines jump; a position within 1/960 beat of the prediction is snapped
    // to the whole sample the prediction names.
    const double u = host.bpm / 60.0 / sampleRate;
    // The bound keeps positions counted in samples far inside 64 bits for the llround() and the
    // sums that follow.
    if (host.playing && std::abs(host.ppq) / u >= 1e12)
    {
        host.playing = false;
        host.ppq = 0.0;
        predictionValid = false;
    }
    else if (host.playing)
    {
        // At 120 bpm and 48000 Hz a beat has 24000 samples, so 1/960 beat is 25 samples. A larger
        // difference is taken as a real jump and left alone, as is one below a hundredth of a
        // sample.
        const double off = std::abs(host.ppq - ppqPredicted);
        // A position reckoned from exact samples is never moved: it corrects
        // one rounded to ticks before it (a pre-roll before the song's start).
        if (predictionValid && !host.exact && std::abs(host.bpm - bpmPrevious) <= 1e-9 &&
            off > 0.01 * u && off <= barTolerance)
            host.ppq = u * std::round(ppqPredicted / u);
        predictionValid = true;
        bpmPrevious = host.bpm;
        // Predicts from the position after snapping, so the jitter of one block does not carry
        // into the next prediction.
        ppqPredicted = host.ppq + u * n;
    }
    else
    {
        predictionValid = false;
        if (std::abs(host.ppq) / u >= 1e12) host.ppq = 0.0;
    }
    return host;
}

// Overwrites the block's input with the loop and makes the host appear to play at 120 bpm from the
// preview's own position. Returns false, touching neither, when there is no loop, the preview is
// off or the host plays; a starting host also switches the preview off.
bool KavelProcessor::playPreview(RenderPass& pass, HostPosition& host)
{
    PreviewLoop* loop = previewForAudio.load();
    if (loop == nullptr || !previewOn.load()) return false;
    if (host.playing)
    {
        previewOn.store(false);
        return false;
    }
    // The last block played no preview, so the loop starts from its beginning.
    if (!previewPlaying) previewPpq = 0.0;
    host.playing = true;
    host.bpm = 120.0;
    host.ppq = previewPpq;

    const int frames = loop->audio.getNumSamples();
    const double length = double(frames);
    const double step = loop->rate / sampleRate;
    // Beats become seconds and then loop frames: beat 4 is 2 s, or frame 88200 at 44100 Hz,
    // wrapped to the loop's length. All channels begin from this same frame.
    const double start = std::fmod(previewPpq * 60.0 / 120.0 * loop->rate, length);
    for (int ch = 0; ch < pass.channelCount; ++ch)
    {
        const float* source = loop->audio.getReadPointer(std::min(ch, 1));
        float* out = pass.channels[ch];
        double position = start;
        for (int i = 0; i < pass.sampleCount; ++i)
        {
            const int i0 = std::min(int(position), frames - 1);
            // The last frame is interpolated towards the first, so the loop has no step at its
            // seam.
            const int i1 = i0 + 1 < frames ? i0 + 1 : 0;
            const float t = float(position - double(i0));
            out[i] = source[i0] + (source[i1] - source[i0]) * t;
            position += step;
            if (position >= length) position -= length;
        }
    }
    previewPpq += pass.sampleCount * 120.0 / 60.0 / sampleRate;
    previewPlaying = true;
    freeRunning = false;
    return true;
}

// The order matters: the transport is settled first, then hits are found, then an old pending
// switch is settled, and only then are new slot choices made. One bank snapshot serves the whole
// block, so an edit published meanwhile is heard from a later block. Without a bank, channels or
// samples the audio is left as it came.
void KavelProcessor::process(float* const* channels, int c, int n, const juce::MidiBuffer& midi)
{
    const kavel::PatternBank* bank = snapshots.acquire();
    if (bank == nullptr || c < 1 || n < 1) return;

    RenderPass pass;
    pass.channels = channels;
    pass.channelCount = c;
    pass.sampleCount = n;
    pass.bank = bank;

    HostPosition host = readHost(n);
    const bool preview = playPreview(pass, host);
    if (!preview) previewPlaying = false;

    bool ownClock = preview;
    if (!preview)
    {
        if (!host.playing && param(KavelParams::freeRun) >= 0.5f)
        {
            // The first free-running block starts at the host's stopped position; later ones go on
            // from where the last ended, at the host's tempo.
            if (freeRunning) host.ppq = freeRunPpq;
            freeRunning = true;
            freeRunPpq = host.ppq + n * host.bpm / 60.0 / sampleRate;
            host.playing = true;
            ownClock = true;
        }
        else
            freeRunning = false;
    }
    pass.playing = host.playing;
    pass.ppq = host.ppq;
    pass.bpm = host.bpm;

    hits.setSensitivity(nearestIndex(param(KavelParams::hitRestart), 3));
    // Has to run before any rendering, because the engines overwrite these channels. It hears the
    // preview loop when that is playing.
    hits.detect(channels, c, n);

    const bool midiSelect = param(KavelParams::midiSelect) >= 0.5f;
    const bool retrigger = param(KavelParams::retrigger) >= 0.5f;
    const bool restartsPossible = (retrigger && midiSelect) || hits.enabled();
    // restartLatch tells whether the last block played, so a fresh start returns the patterns to
    // the song's grid, as does turning off every source of restarts.
    if (!restartsPossible || (pass.playing && !restartLatch))
    {
        restartAnchor = 0.0;
        restartPending = false;
    }
    restartLatch = pass.playing;

    updateEngineSettings();

    pass.beatsPerSample = pass.bpm / 60.0 / sampleRate;
    pass.samplesPerBeat = 1.0 / pass.beatsPerSample;
    // Names the block's first sample on the song's time line: beat 2 at 24000 samples per beat is
    // sample 48000. Switch points are reckoned as whole-sample offsets from it.
    pass.hostSample = std::llround(pass.ppq * pass.samplesPerBeat);
    const int syncChoice = nearestIndex(param(KavelParams::triggerSync), 5);
    // "1 bar" is the host's bar when it tells its meter (3 beats in 3/4).
    const bool syncToBar = syncChoice == int(KavelParams::triggerSyncBeats.size()) - 1;
    // Zero means no sync lines, so changes take effect at once; while stopped no line would ever
    // be reached.
    pass.syncBeats = !pass.playing ? 0.0
                     : syncToBar
                         ? meterBeats(host.hasTimeSignature, host.numerator, host.denominator)
                         : KavelParams::triggerSyncBeats[std::size_t(syncChoice)];
    // Bar lines fall on the host's bars (after a change of meter too); the
    // shorter lines on the beat grid from the song's start.
    pass.syncOrigin =
        syncToBar && pass.playing ? barReference(host, pass.ppq, pass.syncBeats, ownClock) : 0.0;
    const float patternValue = param(KavelParams::pattern);
    // The parameter counts slots from 1 and the bank from 0, so a value of 1 gives index 0.
    pass.paramSlot = std::isfinite(patternValue)
                         ? std::clamp(int(std::lround(patternValue)) - 1, 0, numSlots - 1)
                         : 0;
    const double u = pass.beatsPerSample;
    const double sync = pass.syncBeats;

    // A pending switch whose line has become unreachable (a jump, a tempo
    // change, trigger sync turned off) is settled first.
    if (pendingSlot >= 0)
    {
        if (sync <= 0.0)
        {
            currentSlot = pendingSlot;
            pendingSlot = -1;
            if (restartPending)
                restartAnchor = double(pass.hostSample - kavel::TimeEngine::delaySamples) * u;
            restartPending = false;
        }
        else
        {
            const double now = double(pass.hostSample) * u;
            // Example with lines every 4 beats: a switch waits for beat 20 and the host jumps back
            // to beat 8. As 20 lies beyond 8 + 4, the line is sought again and found at 8.
            if (switchPpq < now - sync || switchPpq > now + sync + 2.0 * u)
                switchPpq = nextSyncLine(pass, now - 2.0 * u);
        }
    }

    if (param(KavelParams::chainOn) >= 0.5f && pass.playing &&
        chainLength.load(std::memory_order_acquire) >= 1)
    {
        // The chain renders the whole block by itself, so parameter moves, hits and MIDI choose no
        // slot while it runs.
        playChain(pass, host, ownClock);
        return;
    }
    chainRest = false;
    barTrackingValid = false;
    shownChainStep.store(-1, std::memory_order_relaxed);

    const int p = pass.paramSlot;
    // A choice made in the editor takes effect at the start of the block, without waiting for a
    // sync line, and drops a pending one. The exchange stands first so that the flag is cleared
    // even when paramSlot is still -1.
    if (slotChangedByEditor.exchange(false) || paramSlot < 0)
    {
        currentSlot = p;
        pendingSlot = -1;
    }
    else if (p != paramSlot)
        select(pass, p, 0, false);
    paramSlot = p;

    int nextHit = 0;
    if (midiSelect)
    {
        for (const auto event : midi)
        {
            // Notes and controllers are three bytes at most; a longer event
            // (SysEx) is none of ours, and copying it into a MidiMessage
            // would allocate.
            if (event.numBytes > 3) continue;
            const int s = std::clamp(event.samplePosition, 0, n);
            // Hits before the event go first, so hits and notes act in order of time; a hit on the
            // event's own sample comes after it.
            handleHitsBefore(pass, s, nextHit);
            handleMidi(pass, event.getMessage(), s);
        }
    }
    handleHitsBefore(pass, n, nextHit);
    // A line inside this block is served now; one at or past its end stays pending for the next.
    applyDuePending(pass, n);
    renderUpTo(pass, n);
    shownSlot.store(currentSlot, std::memory_order_relaxed);
}

// Renders from renderedTo up to `end` with the slot and anchor of this moment. An end already
// passed does nothing, so no sample is rendered twice, and callers must render before they change
// the slot.
void KavelProcessor::renderUpTo(RenderPass& pass, int end)
{
    end = std::clamp(end, 0, pass.sampleCount);
    const int from = pass.renderedTo;
    if (end <= from) return;
    const kavel::Pattern& pattern = chainRest ? emptyPattern : (*pass.bank)[currentSlot];
    const int slot = chainRest ? -1 : currentSlot;
    std::array<float*, 2> pointers{};
    for (int ch = 0; ch < pass.channelCount; ++ch)
        pointers[std::size_t(ch)] = pass.channels[ch] + from;
    for (int j = 0; j < numLayers; ++j)
    {
        // Layer j hears audio that has already been through j engines, each 8 samples late, so its
        // position is set back to match: 24 samples for the last layer. The restart anchor moves
        // the pattern's beat 0 to the restart.
        const kavel::Transport transport{pass.playing,
                                         pass.ppq + from * pass.beatsPerSample - restartAnchor -
                                             kavel::TimeEngine::delaySamples * j *
                                                 pass.beatsPerSample,
                                         pass.bpm};
        // Each engine works in place, so its output is the next layer's input.
        engines[std::size_t(j)].process(pointers.data(), pass.channelCount, end - from, transport,
                                        pattern.layer(j), slot);
    }
    pass.renderedTo = end;
}

// Gives the first line at or after `ppq`; with lines every 4 beats from 0, 5.2 gives 8 and 8 gives
// 8. It divides by syncBeats, so callers check that this is above zero.
double KavelProcessor::nextSyncLine(const RenderPass& pass, double ppq)
{
    const double sync = pass.syncBeats;
    return pass.syncOrigin + sync * std::ceil((ppq - pass.syncOrigin) / sync);
}

// Returns an offset into the block, which may be negative or past its end. Beat 2 at 24000 samples
// per beat, with the block starting at 47900, gives 48000 - 47900 + 8 = 108. The small subtraction
// keeps rounding noise from pushing the line one sample on.
std::int64_t KavelProcessor::switchSample(const RenderPass& pass, double ppq) const
{
    // The engines play 8 samples late, so a line reaches them 8 samples later.
    return std::int64_t(std::ceil(pass.samplesPerBeat * ppq - 1e-6)) - pass.hostSample +
           kavel::TimeEngine::delaySamples;
}

// Needs a pending slot. The old slot is rendered up to the switch first, and a restart is anchored
// to the line's exact beat rather than to the sample where it is applied.
void KavelProcessor::applyPendingNow(RenderPass& pass, std::int64_t at)
{
    renderUpTo(pass, int(std::clamp<std::int64_t>(at, 0, pass.sampleCount)));
    currentSlot = pendingSlot;
    pendingSlot = -1;
    if (restartPending)
    {
        restartAnchor = switchPpq;
        restartPending = false;
    }
}

void KavelProcessor::applyDuePending(RenderPass& pass, int s)
{
    if (pendingSlot < 0) return;
    const std::int64_t at = switchSample(pass, switchPpq);
    // A line exactly at `s` stays pending, so a note at that sample can still replace the choice.
    if (at < s) applyPendingNow(pass, at);
}

// Without sync lines the slot changes at `s`; otherwise it waits for the next line. A newer choice
// replaces a waiting one together with its restart, so a later choice without restart cancels the
// earlier restart.
void KavelProcessor::select(RenderPass& pass, int slot, int s, bool restart)
{
    if (pass.syncBeats <= 0.0)
    {
        renderUpTo(pass, s);
        currentSlot = slot;
        pendingSlot = -1;
        restartPending = false;
        if (restart)
            restartAnchor =
                double(pass.hostSample + s - kavel::TimeEngine::delaySamples) * pass.beatsPerSample;
        return;
    }
    pendingSlot = slot;
    restartPending = restart;
    // Looking back two samples lets a slightly late event keep its line: a note at 48001 still
    // takes a line at 48000, which reaches the engines only at 48008.
    switchPpq = nextSyncLine(pass, double(pass.hostSample + s) * pass.beatsPerSample -
                                       2.0 * pass.beatsPerSample);
    const std::int64_t at = switchSample(pass, switchPpq);
    if (at <= s) applyPendingNow(pass, at);
}

// nextHit carries on between the calls of one block, so each hit is handled once; the loop relies
// on hits being in ascending order.
void KavelProcessor::handleHitsBefore(RenderPass& pass, int s, int& nextHit)
{
    for (; nextHit < hits.count() && hits.hit(nextHit) < s; ++nextHit)
    {
        const int h = hits.hit(nextHit);
        applyDuePending(pass, h);
        // A hit restarts the pattern without choosing a slot, so it keeps a choice that is already
        // waiting.
        const int slot = pendingSlot >= 0 ? pendingSlot : currentSlot;
        if (pass.syncBeats <= 0.0)
        {
            renderUpTo(pass, h);
            currentSlot = slot;
            pendingSlot = -1;
            restartPending = false;
            restartAnchor =
                double(pass.hostSample + h - kavel::TimeEngine::delaySamples) * pass.beatsPerSample;
        }
        else
            select(pass, slot, h, true);
    }
}

// heldNotes runs from oldest to newest, and removing a note keeps that order. With 60 and 64 held,
// releasing 64 returns to 60, while releasing 60 changes nothing.
void KavelProcessor::handleMidi(RenderPass& pass, const juce::MidiMessage& message, int s)
{
    const bool keyHeld = param(KavelParams::keyHeld) >= 0.5f;
    const auto removeNote = [this](int note)
    {
        int kept = 0;
        for (int k = 0; k < heldCount; ++k)
            if (heldNotes[std::size_t(k)] != note)
                heldNotes[std::size_t(kept++)] = heldNotes[std::size_t(k)];
        heldCount = kept;
    };
    const auto selectNow = [&](int slot)
    {
        applyDuePending(pass, s);
        select(pass, slot, s, false);
    };

    if (message.isNoteOn())
    {
        const int note = message.getNoteNumber();
        removeNote(note);
        // When the array is full the oldest note makes room, so the write below stays in bounds.
        if (heldCount == int(heldNotes.size())) removeNote(heldNotes[0]);
        heldNotes[std::size_t(heldCount++)] = note;
        applyDuePending(pass, s);
        // Octaves repeat the slots: notes 48 and 60 both give slot 0, and 61 gives slot 1.
        select(pass, note % 12, s, param(KavelParams::retrigger) >= 0.5f);
    }
    else if (message.isNoteOff())
    {
        const int before = heldCount;
        const int newestBefore = before > 0 ? heldNotes[std::size_t(before - 1)] : -1;
        removeNote(message.getNoteNumber());
        // Unless slots follow held keys, a release leaves the chosen slot playing. A note-off with
        // nothing held changes nothing either.
        if (!keyHeld || before == 0) return;
        if (heldCount > 0)
        {
            const int newest = heldNotes[std::size_t(heldCount - 1)];
            if (newest != newestBefore) selectNow(newest % 12);
        }
        else
            selectNow(pass.paramSlot);
    }
    else if (message.isController() &&
             (message.getControllerNumber() == 120 || message.getControllerNumber() == 123))
    {
        const bool hadNotes = heldCount > 0;
        // Controllers 120 and 123 are MIDI's All Sound Off and All Notes Off, so the held notes
        // are forgotten even when the slot does not follow them.
        heldCount = 0;
        if (keyHeld && hadNotes) selectNow(pass.paramSlot);
    }
}

// Numbers the bars, renders the block up to each bar line within it and applies the step for the
// bar that begins there. Hit and note restarts are dropped, so the patterns run on the song's
// grid.
void KavelProcessor::playChain(RenderPass& pass, const HostPosition& host, bool ownClock)
{
    restartAnchor = 0.0;
    restartPending = false;
    pendingSlot = -1;

    chain::Steps steps;
    steps.length = std::min(chainLength.load(std::memory_order_acquire), chain::maxSteps);
    for (int k = 0; k < steps.length; ++k)
        steps.entries[std::size_t(k)] =
            chainEntries[std::size_t(k)].load(std::memory_order_relaxed);

    const double beats = meterBeats(host.hasTimeSignature, host.numerator, host.denominator);
    // Bars are counted on from the last block's while the bar start stays or
    // moves on by one bar, so a host's bar start after a meter change keeps
    // the chain's place; a jump counts afresh from the position.
    const double reference = barReference(host, pass.ppq, beats, ownClock);
    // Example: bar 2 in 4/4 starts at beat 8 and the host changes to 3/4 at beat 12. The start
    // moved on by the old length of 4, so this is bar 3, where a fresh count would give 12 / 3 =
    // 4.
    if (barTrackingValid && std::abs(reference - barStart) <= barTolerance)
    {
    }
    else if (barTrackingValid && std::abs(reference - (barStart + barBeats)) <= barTolerance)
        ++barCounter;
    else
        barCounter = std::llround(reference / beats);
    barTrackingValid = true;
    barStart = reference;
    barBeats = beats;

    // Finds the bar heard at the block's first sample, 8 samples behind the host. When a block
    // starts right on a bar line this gives -1: the previous bar sounds for 8 more samples and the
    // loop below switches at offset 8.
    const double first =
        (double(pass.hostSample - kavel::TimeEngine::delaySamples) * pass.beatsPerSample -
         reference) /
            beats +
        1e-9;
    const auto firstBar = std::int64_t(std::floor(first));
    applyChainBar(barCounter + firstBar, steps);
    for (std::int64_t j = firstBar + 1;; ++j)
    {
        const std::int64_t at =
            std::int64_t(std::ceil(pass.samplesPerBeat * (reference + beats * double(j)) - 1e-6)) -
            pass.hostSample + kavel::TimeEngine::delaySamples;
        if (at >= pass.sampleCount) break;
        // The samples before the line must be rendered before applyChainBar() changes the slot. A
        // line at the very start has nothing before it.
        if (at >= 1) renderUpTo(pass, int(at));
        applyChainBar(barCounter + j, steps);
    }
    renderUpTo(pass, pass.sampleCount);
    shownSlot.store(currentSlot, std::memory_order_relaxed);
    // Keeps up with the parameter, so a move made during the chain is not taken for a new choice
    // when the chain stops.
    paramSlot = pass.paramSlot;
}

// Wraps the bar number into the chain's length and walks the steps until one holds it.
void KavelProcessor::applyChainBar(std::int64_t bar, const chain::Steps& steps)
{
    std::int64_t total = 0;
    for (int k = 0; k < steps.length; ++k)
        total += chain::barsOf(steps.entries[std::size_t(k)]);
    // The second modulo makes negative bars, as in a pre-roll, count from the chain's end: with
    // two steps of one bar, bar -1 gives 1, the second step.
    std::int64_t p = ((bar % total) + total) % total;
    for (int k = 0; k < steps.length; ++k)
    {
        const std::uint16_t entry = steps.entries[std::size_t(k)];
        if (p < chain::barsOf(entry))
        {
            const int slot = chain::slotOf(entry);
            // An entry counts slots from 1 and uses 0 for a rest. During a rest currentSlot keeps
            // its value, so editors go on showing the last slot played.
            chainRest = slot == 0;
            if (!chainRest) currentSlot = std::min(slot - 1, numSlots - 1);
            shownChainStep.store(k, std::memory_order_relaxed);
            return;
        }
        p -= chain::barsOf(entry);
    }
}
