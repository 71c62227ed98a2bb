// Drawing of the pattern grid: ruler, lanes, blocks with glyphs and labels,
// the selection and the playhead.

#include "editor/native/KavelTheme.h"
#include "editor/native/PatternGrid.h"
#include "editor/native/SquashedText.h"

#include <algorithm>
#include <cmath>

using kavel::Lane;
using kavel::Mode;

namespace
{

// Filter blocks share the time lane's rectangle: they are drawn as a thin
// strip along its bottom, and time blocks stop above that strip, so both stay
// visible and time blocks keep their whole width clickable.
constexpr float filterStripHeight = 6.0f;
// Clear pixels between the bottom of a time block and the filter strip below it.
constexpr float filterStripGap = 3.0f;

bool hasFilterBlocks(const kavel::Pattern& pattern)
{
    // Tests the lane mask, so a single filter block anywhere in the pattern is enough.
    return (pattern.lanesUsed() & kavel::laneMaskFilter) != 0;
}

// Labels a step by its beat, counted from 1, with the bar in front once the pattern is longer than
// 4 beats. With 16 steps, step 8 of an 8-beat pattern is b = 4 and reads "2.1"; step 4 of a 2-beat
// pattern is b = 0.5 and reads "1+".
juce::String rulerLabel(double patternBeats, int step)
{
    const double b = patternBeats / kavel::patternSteps * step;
    juce::String label;
    if (patternBeats > 4.0) label << int(std::floor(b / 4.0)) + 1 << ".";
    label << int(std::floor(std::fmod(b, 4.0))) + 1;
    if (std::fmod(b, 1.0) > 0.25) label << "+";
    return label;
}

void hatch(juce::Graphics& g, juce::Rectangle<float> area, float radius)
{
    // The clip to the rounded shape must end with this function, or later drawing would be cut to
    // this block. The lines start one area height left of the area so the top left corner is
    // hatched too.
    juce::Graphics::ScopedSaveState saved(g);
    juce::Path shape;
    shape.addRoundedRectangle(area, radius);
    g.reduceClipRegion(shape);
    g.setColour(KavelTheme::palette().panel.withAlpha(0.18f));
    // Lines rising at 45 degrees, 9 pixels apart along the bottom edge.
    for (float x = area.getX() - area.getHeight(); x < area.getRight(); x += 9.0f)
        g.drawLine(x, area.getBottom(), x + area.getHeight(), area.getY(), 2.0f);
}

} // namespace

// Turns a block's ticks into its drawn rectangle. `filterStrip` says whether the pattern has
// filter blocks at all, and only time blocks react to it.
juce::Rectangle<float> PatternGrid::blockArea(const kavel::Block& b, bool filterStrip) const
{
    const Lane lane = b.lane();
    const auto area = laneArea(lane == Lane::volume ? Lane::volume : Lane::time).toFloat();
    const float x0 = xOfTick(b.start), x1 = xOfTick(b.end());
    // The gap on each side is at most 2.5 pixels and at most a quarter of the width, so a narrow
    // block keeps at least half: 4 pixels wide leaves 2, 20 wide leaves 15.
    const float g = std::min((x1 - x0) / 4.0f, 2.5f);
    const float r = lane == Lane::volume ? 5.0f : 6.0f;
    float top = area.getY() + r, bottom = area.getBottom() - r;
    // With the time lane ending at y = 100, bottom is 94: the filter strip takes 88 to 94 and time
    // blocks end at 85.
    if (lane == Lane::filter)
        top = bottom - filterStripHeight;
    else if (lane == Lane::time && filterStrip)
        bottom -= filterStripHeight + filterStripGap;
    return {x0 + g, top, std::max(0.0f, x1 - x0 - 2 * g), std::max(0.0f, bottom - top)};
}

// Paints back to front: lanes, blocks, selection bar, then the playhead over everything. All of it
// reads shownPattern(), so a gesture's preview appears without touching the stored pattern.
void PatternGrid::paint(juce::Graphics& g)
{
    const auto& pal = KavelTheme::palette();
    const kavel::Pattern& pattern = shownPattern();
    const double beats = pattern.beats();

    if (g.clipRegionIntersects({0, 0, getWidth(), 20})) paintRuler(g, beats);

    const auto volume = laneArea(Lane::volume);
    drawLane(g, laneArea(Lane::time), 0.0f);
    float volumeLinesFrom = 0.0f;
    if ((pattern.lanesUsed() & kavel::laneMaskVolume) == 0)
    {
        const juce::String caption = "Volume";
        // The caption area starts 12 pixels into the lane, so 22 leaves about 10 clear after the
        // text. A caption 50 wide gives 72: with steps 50 pixels apart, the line at 50 is left out
        // and the one at 100 is drawn.
        volumeLinesFrom =
            KavelTheme::captionFont().getStringWidthFloat(caption.toUpperCase()) + 22.0f;
        drawLane(g, volume, volumeLinesFrom);
        KavelTheme::drawCaption(g, volume.withTrimmedLeft(12), caption,
                                juce::Justification::centredLeft);
    }
    else
        drawLane(g, volume, 0.0f);

    // Decided once for the whole pattern, so time blocks share one bottom edge even where no
    // filter block lies beneath them.
    const bool strip = hasFilterBlocks(pattern);
    for (int i = 0; i < pattern.blockCount; ++i)
        paintBlock(g, pattern, i, beats, strip);
    paintSelection(g, pattern);

    if (playhead.shown)
    {
        const auto time = laneArea(Lane::time);
        // Subtracting 1 centres the 2 pixel bar on the position: beat 2 of 4 in a lane 800 wide
        // starting at x = 10 gives 409. The bar also crosses the space between the two lanes.
        const float x = float(playhead.beats / beats * time.getWidth() + time.getX() - 1.0);
        g.setColour(pal.fg);
        g.fillRect(juce::Rectangle<float>(x, float(time.getY()), 2.0f,
                                          float(volume.getBottom() - time.getY())));
    }
}

void PatternGrid::paintRuler(juce::Graphics& g, double beats) const
{
    g.setColour(KavelTheme::palette().muted);
    g.setFont(KavelTheme::textFont(11.5f, true));
    const float stepWidth = float(laneArea(Lane::time).getWidth()) / float(kavel::patternSteps);
    // One label per four steps, each given the full width of those steps, so neighbouring labels
    // cannot overlap.
    for (int step = 0; step < kavel::patternSteps; step += 4)
        g.drawText(rulerLabel(beats, step),
                   juce::Rectangle<float>(xOfTick(step * kavel::stepTicks) + 4.0f, 0.0f,
                                          4.0f * stepWidth, 16.0f),
                   juce::Justification::centredLeft, false);
}

// `linesFrom` is a distance from the lane's left edge; step lines nearer than that are left out to
// keep a caption readable, and 0 draws them all.
void PatternGrid::drawLane(juce::Graphics& g, juce::Rectangle<int> area, float linesFrom) const
{
    if (area.isEmpty() || !g.clipRegionIntersects(area)) return;
    const auto& pal = KavelTheme::palette();
    const auto a = area.toFloat();
    KavelTheme::drawPanel(g, a, pal.lane, 8.0f);
    const float stepWidth = a.getWidth() / float(kavel::patternSteps);
    g.setColour(pal.panel.withAlpha(0.55f));
    // Tints the second and fourth quarter of the lane, steps 4 to 7 and 12 to 15, before the lines
    // so these stay on top.
    for (int first : {4, 12})
        g.fillRect(juce::Rectangle<float>(a.getX() + float(first) * stepWidth, a.getY() + 1.0f,
                                          4.0f * stepWidth, std::max(0.0f, a.getHeight() - 2.0f)));
    // Starts at 1 because the lane's own edge already marks step 0.
    for (int step = 1; step < kavel::patternSteps; ++step)
    {
        const float x = a.getX() + float(step) * stepWidth;
        if (x - a.getX() < linesFrom) continue;
        const bool beatLine = step % 4 == 0;
        g.setColour(beatLine ? pal.beat : pal.step);
        g.fillRect(juce::Rectangle<float>(x - 0.5f, a.getY() + 4.0f, beatLine ? 1.5f : 1.0f,
                                          std::max(0.0f, a.getHeight() - 8.0f)));
    }
}

void PatternGrid::paintBlock(juce::Graphics& g, const kavel::Pattern& pattern, int index,
                             double beats, bool filterStrip) const
{
    const auto& pal = KavelTheme::palette();
    const kavel::Block& b = pattern.blocks[std::size_t(index)];
    const auto r = blockArea(b, filterStrip);
    // While painting, the old selection is not outlined. In the other gestures the outline follows
    // the blocks that inSelection accepts.
    const bool selected = drag != Drag::paint && inSelection(b);
    // The margin of 4 covers the selection outline, which reaches 3 pixels beyond the block: 2 of
    // expansion plus half of its 2 pixel stroke. A tighter test could leave parts of the outline
    // unpainted.
    if (!g.clipRegionIntersects(r.expanded(4.0f).getSmallestIntegerContainer())) return;

    g.setColour(KavelTheme::modeColour(b.mode));
    g.fillRoundedRectangle(r, b.lane() == Lane::filter ? 2.0f : 6.0f);
    if (b.mode == Mode::mute && juce::String(kavel::variantId(b.mode, b.variant)) == "silent")
        hatch(g, r, 6.0f);

    // Filter strips are too thin for a glyph or text and show only their colour.
    if (b.lane() != Lane::filter)
    {
        const bool volume = b.lane() == Lane::volume;
        const bool curveBlock = kavel::isCurveMode(b.mode);
        // Only curve modes have a curve to hand over; the glyph gets null for the others. The
        // pointer refers into `pattern` and is used only during this call.
        const kavel::Curve* curve = curveBlock ? &pattern.curveOf(b) : nullptr;
        const auto glyphArea =
            volume ? juce::Rectangle<float>(r.getX() + 8, r.getY() + 20,
                                            std::max(0.0f, r.getWidth() - 16),
                                            std::max(0.0f, r.getHeight() - 10 - 15))
                   : juce::Rectangle<float>(r.getX() + 12, r.getY() + 36,
                                            std::max(0.0f, r.getWidth() - 24),
                                            std::max(0.0f, r.getHeight() - 28 - 22));
        // The glyph is given the block's length in beats, so a block covering a quarter of a
        // 4-beat pattern passes 1. Blocks too small for the margins have an empty glyph area and
        // are skipped.
        g.setColour(pal.ink);
        if (!glyphArea.isEmpty())
            g.strokePath(KavelTheme::modeGlyph(b.mode, b.variant, glyphArea,
                                               b.length * beats / kavel::patternTicks, curve),
                         juce::PathStrokeType(4.0f, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));

        const juce::String variant = curveBlock ? "" : kavel::variantLabel(b.mode, b.variant);
        const float textWidth = std::max(0.0f, r.getWidth() - 14);
        // A volume block has a single line of text: the mode's name for drawn blocks, whose
        // variant text is empty, otherwise the variant.
        if (volume)
        {
            g.setFont(KavelTheme::textFont(11.5f, true));
            KavelTheme::drawSquashedText(
                g, b.mode == Mode::drawn ? juce::String(kavel::modeLabel(b.mode)) : variant,
                {r.getX() + 7, r.getY() + 4, textWidth, std::clamp(r.getHeight() - 8, 0.0f, 14.0f)},
                juce::Justification::topLeft, 0.6f);
        }
        else
        {
            // The mode name takes its height first and the variant gets what is left. A block 30
            // high gives 16 to the mode and 8 to the variant; one 20 high gives 14 and 0.
            const float modeHeight = std::min(16.0f, std::max(0.0f, r.getHeight() - 6));
            g.setFont(KavelTheme::textFont(12.0f, true));
            KavelTheme::drawSquashedText(g, juce::String(kavel::modeLabel(b.mode)).toUpperCase(),
                                         {r.getX() + 7, r.getY() + 6, textWidth, modeHeight},
                                         juce::Justification::topLeft, 0.6f);
            const float rest = r.getHeight() - 6 - modeHeight;
            g.setFont(KavelTheme::textFont(11.0f, false));
            KavelTheme::drawSquashedText(
                g, variant,
                {r.getX() + 7, r.getY() + 6 + modeHeight, textWidth, std::clamp(rest, 0.0f, 15.0f)},
                juce::Justification::topLeft, 0.6f);
        }
    }

    if (selected)
    {
        g.setColour(pal.fg);
        g.drawRoundedRectangle(r.expanded(2.0f), 7.0f, 2.0f);
        // The two grip bars appear only when this block alone is selected and fills the selected
        // range exactly. Their height shrinks with the block, from 20 down to 0 at a block height
        // of 16.
        if (selStart == b.start && selEnd == b.end() && getSelectedBlocks().size() == 1)
        {
            const float h = std::max(0.0f, std::min(r.getHeight() - 16, 20.0f));
            const float y = r.getCentreY() - h / 2;
            g.fillRoundedRectangle(r.getX() + 3, y, 3.0f, h, 1.5f);
            g.fillRoundedRectangle(r.getRight() - 6, y, 3.0f, h, 1.5f);
        }
    }
}

// Draws one bar along the bottom of the lane under a selection of two or more blocks. A single
// block has its outline and grips instead, and during a gesture the bar is hidden.
void PatternGrid::paintSelection(juce::Graphics& g, const kavel::Pattern&) const
{
    if (drag != Drag::none || selStart < 0 || getSelectedBlocks().size() < 2) return;
    // When the selection covers both lanes, the volume lane gets the bar.
    const auto lane = laneArea((selLanes & kavel::laneMaskVolume) ? Lane::volume : Lane::time);
    // The inset equals the largest gap in blockArea, so the bar lines up with the outer edges of
    // the blocks unless those are very narrow.
    const float x0 = xOfTick(selStart) + 2.5f, x1 = xOfTick(selEnd) - 2.5f;
    g.setColour(KavelTheme::palette().fg);
    g.fillRoundedRectangle(x0, float(lane.getBottom()) - 3.5f - 2.0f, std::max(0.0f, x1 - x0), 2.0f,
                           1.0f);
}
