#pragma once

// The native step editor: the shown slot's pattern, sixteen steps across in a
// time lane and a volume lane, edited with the mouse (draw, move, resize,
// select, delete). It keeps no pattern between gestures: a gesture edits a
// copy (`preview`) and the result goes to the processor's undoable setPattern.

#include "editor/native/PaintTool.h"
#include "editor/native/PlayheadMark.h"
#include "ui/model/Pattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

class KavelProcessor;

class PatternGrid : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    enum class Drag
    {
        none,
        paint,
        move,
        moveGroup,
        resizeStart,
        resizeEnd
    };
    enum class Hit
    {
        nothing = 0,
        body = 1,
        startEdge = 2,
        endEdge = 3
    };

    PatternGrid(KavelProcessor& processor, const PaintTool& tool);
    ~PatternGrid() override;

    // Shows another slot; a gesture in progress is dropped and the selection
    // cleared, so nothing lands in the wrong slot.
    void setSlot(int slot);
    int getSlot() const { return slot; }

    // Shows the playhead at `beats` from the pattern's start; hidden when
    // `show` is false or the position lies outside the shown pattern. Only the
    // old and new playhead strips are repainted.
    void setPlayhead(double beats, bool show);
    bool playheadShown() const { return playhead.shown; }

    juce::Rectangle<int> laneArea(kavel::Lane lane) const;
    float xOfTick(double tick) const;
    Hit hitAt(juce::Point<float> point, int& block) const;

    void setSelection(int start, int end, std::uint8_t lanes);
    void setSelectedStart(int tick, std::optional<kavel::Lane> lane);
    std::vector<int> getSelectedBlocks() const;
    void deleteSelected();
    int selectionStart() const { return selStart; }
    int selectionEnd() const { return selEnd; }
    std::uint8_t selectionLanes() const { return selLanes; }

    Drag gesture() const { return drag; }
    // What the grid draws: the gesture's preview, or the slot's pattern.
    const kavel::Pattern& shownPattern() const;

    std::function<void()> onSelectionChanged;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

protected:
    // Whether a press came from a touch screen (a long press then selects).
    virtual bool isTouch(const juce::MouseEvent& e) const { return e.source.isTouch(); }

private:
    void timerCallback() override;

    const kavel::Pattern& slotPattern() const;
    double tickAt(float x) const;
    kavel::Lane pressedLane(float y) const;
    bool inSelection(const kavel::Block& block) const;
    void endGesture();
    void cancelLongPress();
    void growSelectionWith(const kavel::Block& block);
    void updatePreview(double tick, bool fine);
    void previewMove(double tick, bool fine);
    void previewMoveGroup(double tick, bool fine);
    void setNewSelection(int start, int end, std::uint8_t lanes);
    juce::Rectangle<int> playheadStrip(double beats) const;

    // Painting, in PatternGridPaint.cpp.
    void paintRuler(juce::Graphics& g, double beats) const;
    void drawLane(juce::Graphics& g, juce::Rectangle<int> area, float linesFrom) const;
    void paintBlock(juce::Graphics& g, const kavel::Pattern& pattern, int index, double beats,
                    bool filterStrip) const;
    void paintSelection(juce::Graphics& g, const kavel::Pattern& pattern) const;
    juce::Rectangle<float> blockArea(const kavel::Block& block, bool filterStrip) const;

    KavelProcessor& processor;
    const PaintTool& tool;
    int slot = 0;

    int selStart = -1, selEnd = -1;
    std::uint8_t selLanes = 0;

    Drag drag = Drag::none;
    // A non-paint gesture only counts once a real drag moved the preview; a
    // click with sub-pixel jitter stays a click.
    bool dragApplied = false;
    kavel::Pattern before;
    kavel::Pattern preview;
    int pressedBlock = -1;
    int anchorTick = 0;
    double grabTicks = 0.0;
    bool extendSelection = false;
    kavel::Mode paintMode = kavel::Mode::normal;
    kavel::Lane paintLane = kavel::Lane::time;
    int newStart = -1, newEnd = -1;
    std::uint8_t newLanes = 0;
    int groupStart = -1, groupEnd = -1;
    std::uint8_t groupLanes = 0;
    int pressSelStart = -1, pressSelEnd = -1;
    std::uint8_t pressSelLanes = 0;

    PlayheadMark playhead;

    bool longPressArmed = false, longPressFired = false;
    int longPressBlock = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatternGrid)
};
