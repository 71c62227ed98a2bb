/*
 * Draws a scrolling list of named patterns and turns mouse, touch and wheel input into picks, menu
 * requests and scrolling. Scroll changes go through setScroll, which clamps them, except for the
 * reset in setItems and the clamp in resized. A press starts one of three paths: a thumb drag,
 * marked by thumbScroll >= 0; a touch, marked by touchScroll >= 0 and decided on release; or an
 * immediate pick. The marked row is found by comparing patterns, not by index.
 */
#include "editor/native/PresetList.h"

#include "editor/native/KavelTheme.h"
#include "editor/native/SquashedText.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int touchSlop = 8;
constexpr int wheelRows = 6;
} // namespace

// Row numbers and scroll offsets refer to the old items, so all are dropped, including a gesture
// in progress. `current` stays and marks any equal pattern among the new items.
void PresetList::setItems(std::vector<Item> newItems, const juce::String& newEmptyText)
{
    items = std::move(newItems);
    emptyText = newEmptyText;
    scroll = 0;
    hover = -1;
    thumbScroll = -1;
    touchRow = touchScroll = -1;
    repaint();
}

void PresetList::setCurrent(std::optional<kavel::Pattern> pattern)
{
    if (pattern == current) return;
    current = std::move(pattern);
    repaint();
}

bool PresetList::scrolls() const
{
    return contentHeight() > getHeight();
}

int PresetList::maxScroll() const
{
    return std::max(contentHeight() - getHeight(), 0);
}

int PresetList::thumbHeight() const
{
    const int h = getHeight();
    // The thumb shows the visible share of the content: 200 pixels of 800 give 50. It never falls
    // below 24, so it stays easy to grab in long lists.
    return std::max(int(std::lround(double(h) * h / std::max(contentHeight(), 1))), 24);
}

juce::Rectangle<int> PresetList::thumbArea() const
{
    if (!scrolls()) return {};
    const int bar = std::min(getWidth(), barWidth);
    const int th = thumbHeight();
    // maxScroll() cannot be 0 here, since scrolls() was true. Scroll 300 of 600 with a thumb of 50
    // in a height of 200 gives y = 75.
    const int y = int(std::lround(double(scroll) * (getHeight() - th) / maxScroll()));
    return {getWidth() - bar + 3, y, 5, th};
}

void PresetList::scrollToCurrent()
{
    if (!current) return;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (!(items[i].pattern == *current)) continue;
        const int top = int(i) * rowHeight;
        if (top >= scroll && top + rowHeight <= scroll + getHeight()) return;
        // Leaves one row visible above the current one; setScroll clamps this for the first row.
        setScroll(top - rowHeight);
        return;
    }
}

void PresetList::setScroll(int s)
{
    // Clamping before comparing means that pushing past either end causes no repaint.
    s = std::clamp(s, 0, maxScroll());
    if (s == scroll) return;
    scroll = s;
    repaint();
}

void PresetList::setHover(int row)
{
    if (row == hover) return;
    hover = row;
    repaint();
}

void PresetList::resized()
{
    // A taller list has less to scroll, so the old offset may now lie past the end.
    scroll = std::clamp(scroll, 0, maxScroll());
}

bool PresetList::inBar(juce::Point<int> p) const
{
    return scrolls() && p.x >= getWidth() - std::min(getWidth(), barWidth);
}

int PresetList::rowAt(juce::Point<int> p) const
{
    if (inBar(p) || p.y < 0 || p.y >= getHeight() || p.x < 0 || p.x >= getWidth()) return -1;
    const int row = (p.y + scroll) / rowHeight;
    return row < int(items.size()) ? row : -1;
}

// A menu request leaves the current mark alone; a normal pick moves it before onPick runs.
void PresetList::pick(int row, bool menu)
{
    if (row < 0 || row >= int(items.size())) return;
    // A copy: the callback may replace the items.
    const Item item = items[std::size_t(row)];
    if (menu)
    {
        if (onMenu) onMenu(item);
        return;
    }
    setCurrent(item.pattern);
    if (onPick) onPick(item);
}

void PresetList::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (inBar(p))
    {
        const auto thumb = thumbArea();
        if (p.y < thumb.getY() || p.y >= thumb.getBottom())
        {
            // Centres the thumb on the press: y = 100 with a thumb of 50, height 200 and maxScroll
            // 600 gives 300.
            const int th = thumbHeight();
            setScroll(int(std::lround(double(maxScroll()) * (p.y - th / 2.0) /
                                      std::max(getHeight() - th, 1))));
        }
        // Taken after the jump, so the drag continues from where the thumb now is.
        thumbScroll = scroll;
        repaint();
        return;
    }
    // A touch may turn into scrolling, so the pick waits for mouseUp.
    if (isTouch(e))
    {
        touchRow = rowAt(p);
        touchScroll = scroll;
        return;
    }
    pick(rowAt(p), e.mods.isPopupMenu());
}

void PresetList::mouseDrag(const juce::MouseEvent& e)
{
    const int dy = int(std::lround(e.getDistanceFromDragStartY()));
    if (thumbScroll >= 0)
    {
        // Thumb travel is scaled to content: 15 of 150 free pixels move a maxScroll of 600 by 60.
        setScroll(thumbScroll + int(std::lround(double(maxScroll()) * dy /
                                                std::max(getHeight() - thumbHeight(), 1))));
        return;
    }
    if (touchScroll < 0) return;
    // Past the slop the row is given up for good, so returning to the start does not pick it. A
    // touch that began on no row scrolls at once.
    if (std::abs(dy) > touchSlop) touchRow = -1;
    if (touchRow < 0) setScroll(touchScroll - dy);
}

void PresetList::mouseUp(const juce::MouseEvent&)
{
    if (thumbScroll >= 0)
    {
        thumbScroll = -1;
        repaint();
        return;
    }
    const int row = touchRow;
    // Cleared before pick, so its callbacks run with the gesture already finished.
    touchRow = touchScroll = -1;
    if (row >= 0) pick(row, false);
}

void PresetList::mouseMove(const juce::MouseEvent& e)
{
    setHover(rowAt(e.getPosition()));
}

void PresetList::mouseExit(const juce::MouseEvent&)
{
    setHover(-1);
}

void PresetList::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // With nothing to scroll, the base class passes the wheel on to the parent.
    if (!scrolls())
    {
        Component::mouseWheelMove(e, wheel);
        return;
    }
    setScroll(scroll - int(std::lround(wheel.deltaY * rowHeight * wheelRows)));
    // The rows moved under a resting pointer, so the hovered row must be found again.
    setHover(rowAt(e.getPosition()));
}

void PresetList::paint(juce::Graphics& g)
{
    const auto& pal = KavelTheme::palette();
    if (items.empty())
    {
        g.setColour(pal.muted);
        g.setFont(KavelTheme::textFont(12.5f, false));
        g.drawFittedText(emptyText, 10, 8, getWidth() - 20, getHeight() - 16,
                         juce::Justification::topLeft, 4, 0.9f);
        return;
    }
    const bool bar = scrolls();
    const int rowWidth = getWidth() - (bar ? 10 : 0);
    // Begins with the row cut by the top edge and stops at the first one below the bottom, so long
    // lists cost no more to draw.
    for (int i = scroll / rowHeight; i < int(items.size()) && i * rowHeight < scroll + getHeight();
         ++i)
    {
        const auto& item = items[std::size_t(i)];
        const juce::Rectangle<float> row(0.0f, float(i * rowHeight - scroll + 1), float(rowWidth),
                                         24.0f);
        const bool marked = current && item.pattern == *current;
        if (marked)
        {
            g.setColour(pal.accent.withAlpha(0.16f));
            g.fillRoundedRectangle(row, 6.0f);
            g.setColour(pal.accent);
            g.fillRoundedRectangle(row.getX(), row.getY() + 6.0f, 3.0f, 14.0f, 1.5f);
            g.setFont(KavelTheme::textFont(13.5f, true));
        }
        else
        {
            if (i == hover)
            {
                g.setColour(pal.raised);
                g.fillRoundedRectangle(row, 6.0f);
            }
            g.setColour(i == hover ? pal.fg : pal.fg.withAlpha(0.84f));
            g.setFont(KavelTheme::textFont(13.5f, false));
        }
        KavelTheme::drawSquashedText(g, item.name,
                                     row.withTrimmedLeft(12.0f).withWidth(float(rowWidth) - 24.0f),
                                     juce::Justification::centredLeft, 0.85f);
    }
    if (bar)
    {
        // Brighter while the thumb is held, which is why pressing and releasing it repaint.
        g.setColour(pal.edge.brighter(thumbScroll >= 0 ? 0.6f : 0.3f));
        g.fillRoundedRectangle(thumbArea().toFloat(), 2.5f);
    }
}
