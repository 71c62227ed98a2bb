#pragma once

// The playhead as a component draws it: whether it shows and where, and the
// narrow strips a move dirties, so the grid and the time line repaint only
// those while the host plays.

#include <cmath>

struct PlayheadMark
{
    bool shown = false;
    double beats = 0.0;

    // Moves the mark to `to`. A position outside [0, length) belongs to
    // another pattern's length (a stale reading or a slot just switched) and
    // hides it. `dirty(beats)` is called for the strip left and the strip
    // entered; nothing is called when neither changes.
    template <typename Dirty> void move(double to, bool show, double length, Dirty&& dirty)
    {
        show = show && std::isfinite(to) && to >= 0.0 && to < length;
        if (show == shown && (!show || to == beats)) return;
        if (shown) dirty(beats);
        shown = show;
        if (show)
        {
            beats = to;
            dirty(to);
        }
    }
};
