/*
 * Copies the same six fields of a layer in both directions between patterns and fixed-size plain
 * records.
 */
#include "preview/PreviewLayers.h"

namespace kavel
{

namespace
{
void copyLayer(const Pattern& from, PlainLayer& to)
{
    to.length = from.length;
    to.quarterBeats = from.quarterBeats;
    to.blockCount = from.blockCount;
    to.blocks = from.blocks;
    to.curveCount = from.curveCount;
    to.curves = from.curves;
}
} // namespace

void toPlain(const Pattern& pattern, PlainSlot& out)
{
    // Clears what an earlier slot left, so unused layers hold no blocks or curves.
    out = PlainSlot{};
    // The pattern itself counts as one layer: two further ones give 3.
    out.layerCount = 1 + int(pattern.layers.size());
    for (int k = 0; k < out.layerCount && k < int(out.layers.size()); ++k)
        copyLayer(pattern.layer(k), out.layers[std::size_t(k)]);
}

void fromPlain(const PlainLayer& layer, Pattern& out)
{
    out.length = layer.length;
    out.quarterBeats = layer.quarterBeats;
    out.blockCount = layer.blockCount;
    out.blocks = layer.blocks;
    out.curveCount = layer.curveCount;
    out.curves = layer.curves;
}

} // namespace kavel
