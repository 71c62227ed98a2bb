/*
 * Holds the rules for choosing a paint mode and for changing the variant of blocks that already
 * exist.
 */
#include "editor/native/PaintTool.h"

#include <algorithm>

const std::array<kavel::Mode, 8> toolModes{
    kavel::Mode::repeat, kavel::Mode::half,  kavel::Mode::reverse, kavel::Mode::scratch,
    kavel::Mode::stop,   kavel::Mode::start, kavel::Mode::mute,    kavel::Mode::normal};

PaintTool::PaintTool()
{
    // Each mode starts with its own default, so the array is indexed by the mode's number.
    for (int m = 0; m < kavel::numModes; ++m)
        variants[std::size_t(m)] = kavel::defaultVariant(kavel::Mode(m));
}

int PaintTool::variantFor(kavel::Mode paintMode) const
{
    if (kavel::isCurveMode(paintMode)) return -1;
    const int m = std::clamp(int(paintMode), 0, kavel::numModes - 1);
    return variants[std::size_t(m)];
}

bool isToolMode(kavel::Mode mode)
{
    return std::find(toolModes.begin(), toolModes.end(), mode) != toolModes.end();
}

bool followBlock(PaintTool& tool, const kavel::Block& block)
{
    // Returning false for an unchanged mode spares the caller a needless update.
    if (!isToolMode(block.mode) || tool.mode == block.mode) return false;
    tool.mode = block.mode;
    return true;
}

bool applyVariant(kavel::Pattern& pattern, const std::vector<int>& blocks, kavel::Mode mode,
                  int variant)
{
    // An out-of-range variant is refused before any block is touched.
    if (kavel::isCurveMode(mode) || variant < 0 || variant >= kavel::numVariants(mode))
        return false;
    bool changed = false;
    for (int index : blocks)
    {
        if (index < 0 || index >= pattern.blockCount) continue;
        const kavel::Block& b = pattern.blocks[std::size_t(index)];
        // Blocks that already have the variant are skipped, so the result is true only when
        // something really changed.
        if (b.mode != mode || b.variant == variant) continue;
        pattern.setVariant(index, variant);
        changed = true;
    }
    return changed;
}
