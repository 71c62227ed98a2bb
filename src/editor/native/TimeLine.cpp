/*
 * Plots the lag of the shown slot's pattern, growing downwards from a line marked in time. The
 * pattern is read from the processor's bank whenever it is needed, and lagSamples caches one value
 * per half pixel for it. From these paint picks a vertical scale, then draws grid, shaded silent
 * runs, filled curve, labels and playhead. Moving the playhead repaints a narrow strip, and paint
 * limits its plotting to the clip to match.
 */
#include "editor/native/TimeLine.h"

#include "editor/native/KavelTheme.h"
#include "plugin/KavelProcessor.h"
#include "ui/model/BlockTiming.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float plotTop = 10.0f;

// The smallest of 1/4, 1/2, 1, 2, 4 ... beats that holds the largest lag.
double scaleFor(const std::vector<double>& samples)
{
    // Starting at 0 leaves out the negative samples, which mark silence.
    double largest = 0.0;
    for (double s : samples)
        largest = std::max(largest, s);
    double h = 0.25;
    // The tolerance keeps a lag of 0.5 with a rounding error on the 0.5 scale; 0.6 goes on to 1.
    while (h < largest - 0.000001)
        h *= 2.0;
    return h;
}

juce::String scaleLabel(double h)
{
    if (h < 1.0) return "1/" + juce::String(juce::roundToInt(1.0 / h)) + " BEAT BEHIND";
    return juce::String(juce::roundToInt(h)) + (h > 1.0 ? " BEATS BEHIND" : " BEAT BEHIND");
}

} // namespace

TimeLine::TimeLine(KavelProcessor& p) : processor(p) {}

const kavel::Pattern& TimeLine::pattern() const
{
    return processor.bank()[std::clamp(slot, 0, kavel::PatternBank::numSlots - 1)];
}

void TimeLine::setSlot(int newSlot)
{
    newSlot = std::clamp(newSlot, 0, kavel::PatternBank::numSlots - 1);
    if (newSlot == slot) return;
    // The sample cache needs no reset, since lagSamples compares the pattern itself.
    slot = newSlot;
    repaint();
}

const std::vector<double>& TimeLine::lagSamples()
{
    const int e = std::max(0, getWidth() - 2);
    // Two samples per pixel inside a one pixel border, and at least 2 so that the divisions by n
    // hold at zero width.
    const int n = std::max(2, 2 * e);
    const kavel::Pattern& shown = pattern();
    // The cached pattern is a copy compared by value, so an edit within the same slot is noticed
    // too.
    if (n == cachedCount && shown == cachedPattern) return samples;
    cachedPattern = shown;
    cachedCount = n;
    ++computations;
    const double beats = shown.beats();
    samples.resize(std::size_t(n));
    // Samples sit at the middle of their columns: 4 samples over 4 beats fall at 0.5, 1.5, 2.5 and
    // 3.5.
    for (int k = 0; k < n; ++k)
        samples[std::size_t(k)] = kavel::displayLagBeats(shown, (k + 0.5) / n * beats);
    return samples;
}

void TimeLine::paint(juce::Graphics& g)
{
    const auto& pal = KavelTheme::palette();
    KavelTheme::drawPanel(g, getLocalBounds().toFloat(), pal.panel, 8.0f);
    const float e = float(std::max(0, getWidth() - 2));
    const float m = std::max(0.0f, float(getHeight()) - 20.0f);
    const std::vector<double>& lag = lagSamples();
    const int n = int(lag.size());
    const double h = scaleFor(lag);

    g.setColour(pal.step);
    // A line for each beat, or a single one at the bottom when the scale is below a beat.
    const double gridStep = std::min(h, 1.0);
    for (double value = gridStep; value <= h + 0.000001; value += gridStep)
        g.fillRect(juce::Rectangle<float>(1.0f, float(value / h * m + plotTop - 0.5), e, 1.0f));

    // The curve stays open for the stroke, while the fill is closed along plotTop. Each silent gap
    // ends the run, so neither path bridges it.
    juce::Path curve, fill;
    bool open = false;
    float lastX = 0.0f;
    auto closeRun = [&]
    {
        if (!open) return;
        fill.lineTo(lastX, plotTop);
        fill.closeSubPath();
        open = false;
    };
    const float columnWidth = e / float(n) + 0.5f;
    // A negative shadeFrom means no run is open; real starts are at least 0.5.
    float shadeFrom = -1.0f, shadeTo = 0.0f;
    auto shadeRun = [&]
    {
        if (shadeFrom < 0.0f) return;
        g.setColour(pal.muted.withAlpha(0.12f));
        g.fillRect(juce::Rectangle<float>(shadeFrom, plotTop, shadeTo - shadeFrom, m));
        shadeFrom = -1.0f;
    };
    // Only the samples under the clip are plotted, so a playhead strip
    // repaint costs a few columns rather than the whole curve.
    const auto clip = g.getClipBounds();
    // Inverts the x formula in the loop, with two spare samples each side for the stroke's width.
    // For e = 200 and n = 400, a clip from 101 to 105 plots samples 198 to 209.
    const int kFrom =
        std::clamp(int(std::floor((float(clip.getX()) - 1.0f) / e * float(n))) - 2, 0, n);
    const int kTo =
        std::clamp(int(std::ceil((float(clip.getRight()) - 1.0f) / e * float(n))) + 2, kFrom, n);
    for (int k = kFrom; k < kTo; ++k)
    {
        const float x = float((k + 0.5) / n * e + 1.0);
        const double value = lag[std::size_t(k)];
        if (value < 0.0)
        {
            closeRun();
            // Neighbouring silent columns overlap by half a pixel; they are
            // shaded as one run so the shade stays even.
            if (shadeFrom < 0.0f) shadeFrom = x - 0.5f;
            shadeTo = x - 0.5f + columnWidth;
            continue;
        }
        shadeRun();
        const float y = float(value / h * m + plotTop);
        if (!open)
        {
            curve.startNewSubPath(x, y);
            fill.startNewSubPath(x, plotTop);
            fill.lineTo(x, y);
            open = true;
        }
        else
        {
            curve.lineTo(x, y);
            fill.lineTo(x, y);
        }
        lastX = x;
    }
    // A run that reaches the last sample has nothing after it to end it.
    closeRun();
    shadeRun();
    g.setColour(pal.accent.withAlpha(0.14f));
    g.fillPath(fill);
    g.setColour(pal.accent);
    g.strokePath(curve, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));

    g.setColour(pal.muted);
    g.setFont(KavelTheme::textFont(10.5f, true));
    const float labelWidth = std::max(0.0f, float(getWidth()) - 10.0f);
    g.drawText("IN TIME", juce::Rectangle<float>(9.0f, 12.0f, labelWidth, 14.0f),
               juce::Justification::centredLeft, false);
    g.drawText(scaleLabel(h), juce::Rectangle<float>(9.0f, m - 6.0f, labelWidth, 14.0f),
               juce::Justification::centredLeft, false);

    if (playhead.shown)
    {
        g.setColour(pal.fg);
        g.fillRect(juce::Rectangle<float>(float(playhead.beats / pattern().beats() * e), plotTop,
                                          2.0f, m));
    }
}

juce::Rectangle<int> TimeLine::playheadStrip(double beats) const
{
    const float e = float(std::max(0, getWidth() - 2));
    const int x = int(std::floor(beats / pattern().beats() * e));
    // The bar is 2 wide at a fractional x: at 50.4 it covers 50.4 to 52.4, inside the strip from
    // 49 to 53.
    return {x - 1, 0, 4, getHeight()};
}

void TimeLine::setPlayhead(double beats, bool show)
{
    playhead.move(beats, show, pattern().beats(),
                  [this](double at) { repaint(playheadStrip(at)); });
}
