#pragma once

// A strip under the grid that plots how far the output runs behind the live
// input across the shown slot's pattern, shading where nothing plays.

#include "editor/native/PlayheadMark.h"
#include "ui/model/Pattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KavelProcessor;

class TimeLine : public juce::Component
{
public:
    explicit TimeLine(KavelProcessor& processor);

    void setSlot(int slot);
    int getSlot() const { return slot; }
    // Hidden when `show` is false or `beats` lies outside the shown pattern;
    // only the old and new playhead strips are repainted.
    void setPlayhead(double beats, bool show);
    bool playheadShown() const { return playhead.shown; }

    void paint(juce::Graphics& g) override;

    // The lag samples for the shown pattern at the current width, worked out
    // again only when the pattern or the width changed.
    const std::vector<double>& lagSamples();
    int lagComputations() const { return computations; }

private:
    const kavel::Pattern& pattern() const;
    juce::Rectangle<int> playheadStrip(double beats) const;

    KavelProcessor& processor;
    int slot = 0;
    PlayheadMark playhead;

    kavel::Pattern cachedPattern;
    int cachedCount = -1;
    std::vector<double> samples;
    int computations = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TimeLine)
};
