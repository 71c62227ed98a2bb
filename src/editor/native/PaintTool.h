#pragma once

// What drawing on the grid paints: a mode (`normal` erases) and the variant
// chosen for each mode. Owned by the editor, read by the grid.

#include "ui/model/Modes.h"
#include "ui/model/Pattern.h"

#include <array>
#include <vector>

struct PaintTool
{
    PaintTool();

    kavel::Mode mode = kavel::Mode::repeat;
    std::array<int, kavel::numModes> variants{};

    // The variant a stroke paints in `paintMode`: curve modes have no variant
    // of their own (their byte indexes the pattern's curves), so they get -1,
    // which makes the pattern add a fresh default curve.
    int variantFor(kavel::Mode paintMode) const;
};

// The modes the tool row offers, in its order; `normal` is the eraser.
extern const std::array<kavel::Mode, 8> toolModes;
bool isToolMode(kavel::Mode mode);

// Lets the tool follow a selected block: only a tool mode is taken over, so a
// curve block (custom, drawn, filter) leaves the tool as it was. True when the
// tool changed.
bool followBlock(PaintTool& tool, const kavel::Block& block);

// Gives `variant` to each of the listed blocks whose mode is `mode`. Curve
// modes have no variants to pick, so the pattern is left alone for them (a
// variant byte there is a curve index and would hand one block's curve to
// the others). True when the pattern changed.
bool applyVariant(kavel::Pattern& pattern, const std::vector<int>& blocks, kavel::Mode mode,
                  int variant);
