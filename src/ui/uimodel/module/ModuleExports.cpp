// The C functions model.js calls; its JavaScript side (ModuleApi.js) turns
// them into the module's named functions. Each result stays valid until the
// next call, which is all the JavaScript side needs to copy it out.

#include "ui/uimodel/UiModel.h"

#include <emscripten/emscripten.h>

#include <string>

using kavel::UiModel;

namespace
{

// Wraps the UiModel functions in a C interface of plain numbers and character pointers. An export
// copies its text arguments into strings, calls the model function and passes the result to give,
// which parks it in this one shared string. kavel_catalog alone bypasses it. Because the storage
// is shared, a caller must copy one result before asking for the next.
std::string lastResult;

// The argument is complete before the old result is overwritten, so a pointer from the previous
// call may be passed straight back in as the input of the next.
const char* give(std::string text)
{
    lastResult = std::move(text);
    return lastResult.c_str();
}

// Building a std::string from a null pointer is undefined, so null is read as an empty text.
std::string text(const char* given)
{
    return given ? given : "";
}

} // namespace

// C linkage keeps the exported names unmangled, and EMSCRIPTEN_KEEPALIVE stops the linker from
// dropping functions that nothing in C++ calls.
extern "C"
{

    EMSCRIPTEN_KEEPALIVE const char* kavel_catalog()
    {
        // Points into the model's own static string, so it outlasts later calls and leaves the
        // last result untouched.
        return UiModel::catalog().c_str();
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_parse(const char* t)
    {
        return give(UiModel::parse(text(t)));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_parseSnippet(const char* t)
    {
        return give(UiModel::parseSnippet(text(t)));
    }

    // An unknown mode id returns the pattern unchanged, in canonical form.
    EMSCRIPTEN_KEEPALIVE const char* kavel_paint(const char* t, int start, int end,
                                                 const char* mode, int variant)
    {
        return give(UiModel::paint(text(t), start, end, text(mode), variant));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_paintCustom(const char* t, int start, int end,
                                                       const char* curve)
    {
        return give(UiModel::paintCustom(text(t), start, end, text(curve)));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_erase(const char* t, int start, int end, int laneMask)
    {
        return give(UiModel::erase(text(t), start, end, laneMask));
    }

    // A tick on or beyond the pattern's edges cuts nothing.
    EMSCRIPTEN_KEEPALIVE const char* kavel_slice(const char* t, int tick, int laneMask)
    {
        return give(UiModel::slice(text(t), tick, laneMask));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_resize(const char* t, int index, int start, int end)
    {
        return give(UiModel::resize(text(t), index, start, end));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_setVariant(const char* t, int index, int variant)
    {
        return give(UiModel::setVariant(text(t), index, variant));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_setLength(const char* t, const char* length)
    {
        return give(UiModel::setLength(text(t), text(length)));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_setChance(const char* t, int index, int chance)
    {
        return give(UiModel::setChance(text(t), index, chance));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_setWet(const char* t, int index, int wet)
    {
        return give(UiModel::setWet(text(t), index, wet));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_setRefresh(const char* t, int index, int steps)
    {
        return give(UiModel::setRefresh(text(t), index, steps));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_setSpeed(const char* t, int index, double speed,
                                                    int keep)
    {
        // The flag arrives as an int, and any value other than 0 means keep the pitch.
        return give(UiModel::setSpeed(text(t), index, speed, keep != 0));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_setCurve(const char* t, int index, const char* curve)
    {
        return give(UiModel::setCurve(text(t), index, text(curve)));
    }

    // Unlike kavel_setCurve, this repaints the block in its lane's hand-drawn mode, so an index
    // held from before the call may no longer name it.
    EMSCRIPTEN_KEEPALIVE const char* kavel_setDrawn(const char* t, int index, const char* curve)
    {
        return give(UiModel::setDrawn(text(t), index, text(curve)));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_stamp(const char* t, const char* snippet, int at)
    {
        return give(UiModel::stamp(text(t), text(snippet), at));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_dice(const char* t, const char* category, int seed)
    {
        return give(UiModel::dice(text(t), text(category), seed));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_vary(const char* t, const char* category, int seed)
    {
        return give(UiModel::vary(text(t), text(category), seed));
    }

    // Returns a snippet text, the form kavel_stamp takes as its second argument.
    EMSCRIPTEN_KEEPALIVE const char* kavel_lift(const char* t, int start, int end, int laneMask)
    {
        return give(UiModel::lift(text(t), start, end, laneMask));
    }

    // The result is a JSON array of [x, y] pairs, in which a null marks a break in the line.
    EMSCRIPTEN_KEEPALIVE const char* kavel_glyph(const char* mode, int variant, double beats, int n)
    {
        return give(UiModel::glyph(text(mode), variant, beats, n));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_timeline(const char* t, int n)
    {
        return give(UiModel::timeline(text(t), n));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_drawnFrom(int variant, int ticks, const char* length)
    {
        return give(UiModel::drawnFrom(variant, ticks, text(length)));
    }

    EMSCRIPTEN_KEEPALIVE const char* kavel_filterDrawnFrom(int variant, int ticks,
                                                           const char* length)
    {
        return give(UiModel::filterDrawnFrom(variant, ticks, text(length)));
    }

    // Gives an empty string for modes outside the time lane, for modes that are curves already,
    // and when the lag is too large to draw.
    EMSCRIPTEN_KEEPALIVE const char* kavel_customFrom(const char* mode, int variant, int ticks,
                                                      const char* length)
    {
        return give(UiModel::customFrom(text(mode), variant, ticks, text(length)));
    }

    // Samples come as one comma-separated text; a piece that cannot be read counts as 0 and still
    // takes its place in the row.
    EMSCRIPTEN_KEEPALIVE const char* kavel_fitDrawn(const char* samples, int cycle, int most)
    {
        return give(UiModel::fitDrawn(text(samples), cycle, most));
    }

} // extern "C"
