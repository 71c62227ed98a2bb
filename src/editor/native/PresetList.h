#pragma once

// The side column's scrolling list of patterns: one category's patterns, the
// slot's pattern marked, a click loads one, the right button asks for the
// row's menu. Rows are 26 pixels; a thin scroll bar appears when they overflow.

#include "ui/model/Pattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

class PresetList : public juce::Component
{
public:
    static constexpr int rowHeight = 26;
    static constexpr int barWidth = 8;

    PresetList() = default;

    struct Item
    {
        juce::String name;
        kavel::Pattern pattern;
    };

    // Replaces the rows, the empty-list text and the marked pattern; the
    // scroll and hover state start over.
    void setItems(std::vector<Item> newItems, const juce::String& newEmptyText);
    const std::vector<Item>& getItems() const { return items; }
    const juce::String& getEmptyText() const { return emptyText; }

    // The pattern marked in the list (every row equal to it); repaints on change.
    void setCurrent(std::optional<kavel::Pattern> pattern);
    const std::optional<kavel::Pattern>& getCurrent() const { return current; }
    // Scrolls so that the first marked row shows, one row of context above it.
    void scrollToCurrent();

    int getScroll() const { return scroll; }
    int getHover() const { return hover; }
    bool scrolls() const;
    int maxScroll() const;
    // The thumb in the scroll bar, in the list's coordinates (empty without a bar).
    juce::Rectangle<int> thumbArea() const;

    std::function<void(const Item&)> onPick;
    std::function<void(const Item&)> onMenu;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

protected:
    virtual bool isTouch(const juce::MouseEvent& e) const { return e.source.isTouch(); }

private:
    int contentHeight() const { return int(items.size()) * rowHeight; }
    int thumbHeight() const;
    int rowAt(juce::Point<int> p) const;
    bool inBar(juce::Point<int> p) const;
    void setScroll(int s);
    void setHover(int row);
    void pick(int row, bool menu);

    std::vector<Item> items;
    std::optional<kavel::Pattern> current;
    juce::String emptyText;
    int scroll = 0;
    int hover = -1;
    int thumbScroll = -1;
    int touchRow = -1, touchScroll = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetList)
};
