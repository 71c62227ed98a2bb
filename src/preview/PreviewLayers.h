#pragma once

// The four layers of a slot as plain bytes: what the page's thread parses
// from text and hands to the audio thread, which copies them into patterns
// it already owns (a layer-less pattern copies without allocating).

#include "ui/model/Pattern.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace kavel
{

struct PlainLayer
{
    Length length = Length::oneBar;
    std::uint8_t quarterBeats = 0;
    std::uint8_t blockCount = 0;
    std::array<Block, Pattern::maxBlocks> blocks{};
    std::uint8_t curveCount = 0;
    std::array<Curve, Pattern::maxCurves> curves{};
};

struct PlainSlot
{
    std::int32_t layerCount = 0; // 0: nothing to play
    std::array<PlainLayer, 1 + Pattern::maxLayers> layers{};
};

static_assert(std::is_trivially_copyable_v<PlainSlot>);

// Fills `out` from a pattern and its layers; layers past the last are empty.
void toPlain(const Pattern& pattern, PlainSlot& out);

// Copies one layer's fields into `out`, leaving its own layer list alone.
void fromPlain(const PlainLayer& layer, Pattern& out);

} // namespace kavel
