#include "plugin/Lv2Transport.h"

namespace
{
// Quarter notes per beat of the meter's beat unit (0.5 for eighths).
double quartersPerBeat(const juce::AudioPlayHead::PositionInfo& p)
{
    const auto sig = p.getTimeSignature();
    return sig && sig->denominator > 0 ? 4.0 / sig->denominator : 1.0;
}
} // namespace

juce::Optional<Lv2Transport::Position>
Lv2Transport::follow(const juce::Optional<Position>& received, int n, double sampleRate)
{
    if (received)
    {
        told = *received;
        const double q = quartersPerBeat(told);
        if (const auto bpm = told.getBpm()) told.setBpm(*bpm * q);
        if (const auto beat = told.getPpqPosition()) told.setPpqPosition(*beat * q);
        // Some hosts tell the frame and the bar but no running beat: the
        // position is then reckoned from the frame at the tempo told.
        const auto frame = told.getTimeInSamples();
        const auto bpm = told.getBpm();
        if (!told.getPpqPosition() && frame && bpm && sampleRate > 0.0)
            told.setPpqPosition(double(*frame) * *bpm / 60.0 / sampleRate);
        elapsed = 0;
        known = true;
    }
    if (!known) return {};

    // Counted from the message rather than added up block by block, so that
    // the position stays on whole samples however long it runs.
    Position now = told;
    if (told.getIsPlaying() && elapsed > 0 && sampleRate > 0.0)
    {
        if (const auto samples = told.getTimeInSamples())
        {
            now.setTimeInSamples(*samples + elapsed);
            now.setTimeInSeconds(double(*samples + elapsed) / sampleRate);
        }
        const auto bpm = told.getBpm();
        const auto ppq = told.getPpqPosition();
        if (bpm && ppq) now.setPpqPosition(*ppq + double(elapsed) * *bpm / 60.0 / sampleRate);
    }
    if (told.getIsPlaying()) elapsed += n;
    return now;
}
