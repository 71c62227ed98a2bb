/*
 * Turns a pattern's blocks into a JSON array through the caller's JsonWriter, one object per block
 * in index order. Each object has the same common keys, then extra ones that depend on the block's
 * mode.
 */
#include "ui/uimodel/BlockJson.h"

#include "ui/model/BlockTiming.h"

namespace kavel
{

namespace
{

// Adds to the object writeBlock has open, so it must run before endObject. For a drawn block, a
// volumeTag of 0 comes out as shape -1.
void writeCurveFields(JsonWriter& json, const Pattern& pattern, const Block& block)
{
    const Curve& curve = pattern.curveOf(block);
    json.key("curve").value(curve.toText());
    if (block.mode == Mode::custom)
    {
        // modeTag is a mode's number plus one: 3 names Mode(2), while 0 or anything above numModes
        // gives an empty "from".
        const bool tagged = curve.modeTag >= 1 && curve.modeTag <= numModes;
        json.key("from").value(tagged ? modeId(Mode(curve.modeTag - 1)) : "");
        json.key("keep").value(curve.keep != 0);
    }
    else if (block.mode == Mode::drawn)
        json.key("shape").value(int(curve.volumeTag) - 1);
}

void writeBlock(JsonWriter& json, const Pattern& pattern, const Block& block)
{
    json.beginObject();
    json.key("start").value(int(block.start));
    json.key("length").value(int(block.length));
    json.key("mode").value(modeId(block.mode));
    json.key("variant").value(int(block.variant));
    json.key("lane").value(int(block.lane()));
    // A cycle mask of many passes is a large integer: it must not be rounded.
    json.key("chance").value(int(block.chance));
    json.key("wet").value(int(block.wet));
    json.key("refresh").value(int(block.refresh));
    if (isCurveMode(block.mode)) writeCurveFields(json, pattern, block);
    if (block.mode == Mode::half)
    {
        json.key("speed").number(blockSpeed(block));
        json.key("keep").value(blockKeepsPitch(block));
        // Tests the stored field, not blockSpeed's result: a stored 0 means no typed speed.
        json.key("typed").value(block.speed != 0);
    }
    json.endObject();
}

} // namespace

// Writes one complete value, so it can directly follow a key.
void writeBlocks(JsonWriter& json, const Pattern& pattern)
{
    json.beginArray();
    for (int i = 0; i < pattern.blockCount; ++i)
        writeBlock(json, pattern, pattern.blocks[std::size_t(i)]);
    json.endArray();
}

} // namespace kavel
