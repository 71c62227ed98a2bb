/*
 * Holds the constant tables behind modes, lengths and variants, and the lookups between an index,
 * an id and a label. Position is the link throughout: an enum value or a variant index selects a
 * row, and an id search returns the row where it was found. The variant functions go through
 * variantTable, which picks the table for a mode. Volume and filter variants have a second table
 * with their shape, read with the same index, so both tables of a pair must keep the same order
 * and size.
 */
#include "ui/model/Modes.h"

namespace kavel
{

// The order must follow the numbers of Mode, since modeFromId turns a position straight into a
// mode. Curve text contains these words too, so changing one changes which tags can be read.
const std::array<const char*, numModes> modeIds{
    "normal", "repeat",  "half",   "reverse", "stop",  "start",
    "mute",   "scratch", "custom", "filter",  "drawn", "filterdrawn",
};

const std::array<const char*, numModes> modeLabels{
    "Normal", "Repeat",  "Speed",  "Reverse", "Tape stop", "Spin up",
    "Volume", "Scratch", "Custom", "Filter",  "Drawn",     "Drawn filter",
};

const std::array<const char*, numLengths> lengthIds{"half", "1bar", "2bars", "4bars"};
const std::array<const char*, numLengths> lengthLabels{"1/2 bar", "1 bar", "2 bars", "4 bars"};
// Lengths in beats, with four beats to the bar.
const std::array<double, numLengths> lengthBeatValues{2.0, 4.0, 8.0, 16.0};

// The value is the note's length in beats: "1/4" is 1.0, the dotted "1/8." is 0.75, and three
// "1/8T" fill one beat. Blocks store the row index, and defaultVariant names row 4, so moving rows
// changes what existing indices mean.
const std::array<VariantInfo, 9> repeatVariants{{
    {"1/2", "1/2", 2.0},
    {"1/4", "1/4", 1.0},
    {"1/8", "1/8", 0.5},
    {"1/8.", "1/8.", 0.75},
    {"1/16", "1/16", 0.25},
    {"1/32", "1/32", 0.125},
    {"1/64", "1/64", 0.0625},
    {"1/8T", "1/8T", 1.0 / 3.0},
    {"1/16T", "1/16T", 1.0 / 6.0},
}};

// The value is the speed factor. Rows 0 and 1 have the same factor and differ only in keeping the
// pitch; canonicalSpeed and setSpeed rely on these two positions by number.
const std::array<VariantInfo, 6> halfVariants{{
    {"tape", "1/2", 0.5},
    {"keep", "1/2 keep pitch", 0.5},
    {"quarter", "1/4", 0.25},
    {"2/3", "2/3", 2.0 / 3.0},
    {"3/4", "3/4", 0.75},
    {"double", "2x", 2.0},
}};
// Runs parallel to halfVariants, so a row added there needs an entry here.
const std::array<bool, 6> halfKeepsPitchColumn{false, true, false, false, false, false};

const std::array<VariantInfo, 3> reverseVariants{{
    {"normal", "Full speed", 1.0},
    {"half", "Half speed", 0.5},
    {"double", "Double speed", 2.0},
}};

// Shared by the stop and start modes, both of which default to row 1.
const std::array<VariantInfo, 3> tapeVariants{{
    {"turntable", "Turntable", 0.0},
    {"tape", "Tape", -0.6},
    {"brake", "Brake", 0.6},
}};

const std::array<VariantInfo, 4> scratchVariants{{
    {"1/2", "1/2", 2.0},
    {"1/4", "1/4", 1.0},
    {"1/8", "1/8", 0.5},
    {"1/16", "1/16", 0.25},
}};

// Row for row the partner of volumeShapes. The value here does not describe the shape: "level50"
// has 0.0, while its level of 0.5 stands in the other table.
const std::array<VariantInfo, 37> muteVariants{{
    {"silent", "Mute", 0.0},
    {"duck", "Duck", 0.25},
    {"fadeout", "Fade out", 0.0},
    {"fadein", "Fade in", 0.0},
    {"pump", "Pump 1/4", 0.0},
    {"pump8", "Pump 1/8", 0.0},
    {"gate8", "Gate 8ths", 0.0},
    {"gate16", "Gate 16ths", 0.0},
    {"gate32", "Gate 32nds", 0.0},
    {"gate2", "Gate 1/2", 0.0},
    {"gate4", "Gate 1/4", 0.0},
    {"gate8t", "Gate 8th triplets", 0.0},
    {"gate16t", "Gate 16th triplets", 0.0},
    {"short8", "Short 8ths", 0.0},
    {"short16", "Short 16ths", 0.0},
    {"stabs", "Beat stabs", 0.0},
    {"swing16", "Swing 16ths", 0.0},
    {"trance1", "Trance gate 1", 0.0},
    {"trance2", "Trance gate 2", 0.0},
    {"trance3", "Trance gate 3", 0.0},
    {"trance4", "Trance gate 4", 0.0},
    {"house1", "House gate 1", 0.0},
    {"house2", "House gate 2", 0.0},
    {"house3", "House gate 3", 0.0},
    {"saw8", "Saw 8ths", 0.0},
    {"saw16", "Saw 16ths", 0.0},
    {"ramp8", "Ramp up 8ths", 0.0},
    {"trem4", "Tremolo slow", 0.0},
    {"trem16", "Tremolo fast", 0.0},
    {"copter", "Copter", 0.0},
    {"gatefade", "Gate fade out", 0.0},
    {"gatein", "Gate fade in", 0.0},
    {"speedup", "Gate speeding up", 0.0},
    {"slowdown", "Gate slowing down", 0.0},
    {"swell", "Fade in and out", 0.0},
    {"level50", "50%", 0.0},
    {"level75", "75%", 0.0},
}};

namespace
{
using VK = VolumeKind;
// Named once so that rows of one group carry the same text even when they are not adjacent, as
// with the levels at both ends of the table.
constexpr const char* levels = "Level";
constexpr const char* fades = "Fades";
constexpr const char* pumps = "Pumps";
constexpr const char* gates = "Gates";
constexpr const char* tranceHouse = "Trance & house";
constexpr const char* sawsTremolos = "Saws & tremolos";
} // namespace

// The meaning of a and b depends on the kind. For a level, b is the level itself. For a plain
// gate, a is the step in beats: "gate8" has 0.5 and "gate16" 0.25, while "short8" keeps the step
// of "gate8" but lowers b to 0.3. For a changing rate they are the two ends, 2 to 8 when speeding
// up and 8 to 2 when slowing down.
const std::array<VolumeShape, 37> volumeShapes{{
    {VK::level, 0, 0.0, nullptr, levels},
    {VK::level, 0, 0.25, nullptr, levels},
    {VK::fadeOut, 0, 0, nullptr, fades},
    {VK::fadeIn, 0, 0, nullptr, fades},
    {VK::pump, 1.0, 0, nullptr, pumps},
    {VK::pump, 0.5, 0, nullptr, pumps},
    {VK::gate, 0.5, 0.5, nullptr, gates},
    {VK::gate, 0.25, 0.5, nullptr, gates},
    {VK::gate, 0.125, 0.5, nullptr, gates},
    {VK::gate, 2.0, 0.5, nullptr, gates},
    {VK::gate, 1.0, 0.5, nullptr, gates},
    {VK::gate, 1.0 / 3.0, 0.5, nullptr, gates},
    {VK::gate, 1.0 / 6.0, 0.5, nullptr, gates},
    {VK::gate, 0.5, 0.3, nullptr, gates},
    {VK::gate, 0.25, 0.3, nullptr, gates},
    {VK::gate, 1.0, 0.25, nullptr, gates},
    {VK::swing, 0.5, 0, nullptr, gates},
    {VK::rhythm, 0, 0, "xx.x.xx.xx.x.xx.", tranceHouse},
    {VK::rhythm, 0, 0, "xxx.xx.xxx.x.xx.", tranceHouse},
    {VK::rhythm, 0, 0, "x.xxx.xx.xxx.x.x", tranceHouse},
    {VK::rhythm, 0, 0, "xx.xx.xxx.xx.xx.", tranceHouse},
    {VK::rhythm, 0, 0, ".xxx.xxx.xxx.xxx", tranceHouse},
    {VK::rhythm, 0, 0, "x.x.xxx.x.x.xx.x", tranceHouse},
    {VK::rhythm, 0, 0, "x..xx.x.x..xx.xx", tranceHouse},
    {VK::saw, 0.5, 0, nullptr, sawsTremolos},
    {VK::saw, 0.25, 0, nullptr, sawsTremolos},
    {VK::ramp, 0.5, 0, nullptr, sawsTremolos},
    {VK::tremolo, 1.0, 0, nullptr, sawsTremolos},
    {VK::tremolo, 0.25, 0, nullptr, sawsTremolos},
    {VK::tremolo, 0.125, 0, nullptr, sawsTremolos},
    {VK::gateFadingOut, 0.25, 0.5, nullptr, gates},
    {VK::gateFadingIn, 0.25, 0.5, nullptr, gates},
    {VK::gateChangingRate, 2.0, 8.0, nullptr, gates},
    {VK::gateChangingRate, 8.0, 2.0, nullptr, gates},
    {VK::swell, 0, 0, nullptr, fades},
    {VK::level, 0, 0.5, nullptr, levels},
    {VK::level, 0, 0.75, nullptr, levels},
}};

// Must stay in step with filterShapes. A curve's tone is an index into this table plus one, and
// normalisedCurve falls back to row 0, so that row has to remain a sensible default.
const std::array<VariantInfo, 25> filterVariants{{
    {"lpdown", "Low-pass sweep down", 0.0},
    {"lpup", "Low-pass sweep up", 0.0},
    {"hpup", "High-pass sweep up", 0.0},
    {"hpdown", "High-pass sweep down", 0.0},
    {"lp", "Muffled", 0.0},
    {"hp", "Thin", 0.0},
    {"phone", "Telephone", 0.0},
    {"wob4", "Wobble 1/4", 0.0},
    {"wob8", "Wobble 1/8", 0.0},
    {"wob16", "Wobble 1/16", 0.0},
    {"bpup", "Band-pass sweep up", 0.0},
    {"bpdown", "Band-pass sweep down", 0.0},
    {"notch", "Notch sweep", 0.0},
    {"hpwob8", "High-pass wobble 1/8", 0.0},
    {"wob8t", "Wobble 1/8T", 0.0},
    {"crush8", "8-bit", 0.0},
    {"crush4", "4-bit", 0.0},
    {"lofi", "Lo-fi", 0.0},
    {"crushdown", "Crush down", 0.0},
    {"crushup", "Crush up", 0.0},
    {"crushwob8", "Crush wobble 1/8", 0.0},
    {"drive", "Drive", 0.0},
    {"driveup", "Drive up", 0.0},
    {"destroy", "Destroy", 0.0},
    {"destroyup", "Destroy up", 0.0},
}};

namespace
{
using FK = FilterKind;
constexpr const char* sweeps = "Sweeps";
constexpr const char* tones = "Tones";
constexpr const char* wobbles = "Wobbles";
constexpr const char* crushes = "Crush";
constexpr const char* drives = "Drive";
} // namespace

// The order of from and to sets the direction: "lpdown" runs from 18000 to 250 and "lpup" the
// other way, while equal ends hold still. Wobbles give their cycle in beats, 0.5 for "wob8" and a
// third for "wob8t". In the crush rows q is not a filter width: it matches the bit count in the
// labels, 8 for "8-bit" and 4 for "4-bit".
const std::array<FilterShape, 25> filterShapes{{
    {FK::lowPass, 18000, 250, 0, 1.4, sweeps},
    {FK::lowPass, 250, 18000, 0, 1.4, sweeps},
    {FK::highPass, 20, 3000, 0, 1.4, sweeps},
    {FK::highPass, 3000, 20, 0, 1.4, sweeps},
    {FK::lowPass, 600, 600, 0, 0.707, tones},
    {FK::highPass, 900, 900, 0, 0.707, tones},
    {FK::bandPass, 1500, 1500, 0, 1.2, tones},
    {FK::lowPass, 5000, 250, 1.0, 2.0, wobbles},
    {FK::lowPass, 5000, 250, 0.5, 2.0, wobbles},
    {FK::lowPass, 5000, 250, 0.25, 2.0, wobbles},
    {FK::bandPass, 300, 6000, 0, 2.0, sweeps},
    {FK::bandPass, 6000, 300, 0, 2.0, sweeps},
    {FK::notch, 200, 8000, 0, 1.0, sweeps},
    {FK::highPass, 20, 2000, 0.5, 0.707, wobbles},
    {FK::lowPass, 5000, 250, 1.0 / 3.0, 2.0, wobbles},
    {FK::crush, 16000, 16000, 0, 8, crushes},
    {FK::crush, 8000, 8000, 0, 4, crushes},
    {FK::crush, 5000, 5000, 0, 12, crushes},
    {FK::crush, 20000, 700, 0, 6, crushes},
    {FK::crush, 700, 20000, 0, 6, crushes},
    {FK::crush, 16000, 900, 0.5, 6, crushes},
    {FK::drive, 600, 600, 0, 24, drives},
    {FK::drive, 20000, 20, 0, 24, drives},
    {FK::destroy, 5000, 5000, 0, 5, drives},
    {FK::destroy, 20000, 1200, 0, 4, drives},
}};

// Normal falls under the time lane as well, which is why painting it clears time blocks and leaves
// volume and filter blocks alone.
Lane laneOf(Mode mode)
{
    switch (mode)
    {
    case Mode::mute:
    case Mode::drawn:
        return Lane::volume;
    case Mode::filter:
    case Mode::filterdrawn:
        return Lane::filter;
    default:
        return Lane::time;
    }
}

// The remainder keeps a value outside the enum within the array: 12 wraps to 0 and reads "normal".
const char* modeId(Mode mode)
{
    return modeIds[std::size_t(mode) % numModes];
}
const char* modeLabel(Mode mode)
{
    return modeLabels[std::size_t(mode) % numModes];
}

namespace
{
// Compares whole ids, case included, and casts the position to the enum. This holds only while the
// enum counts up from 0 in table order.
template <typename Enum, std::size_t N>
std::optional<Enum> findId(const std::array<const char*, N>& ids, const std::string& id)
{
    for (std::size_t i = 0; i < N; ++i)
        if (id == ids[i]) return Enum(i);
    return std::nullopt;
}
} // namespace

std::optional<Mode> modeFromId(const std::string& id)
{
    return findId<Mode>(modeIds, id);
}

const char* lengthId(Length length)
{
    return lengthIds[std::size_t(length) % numLengths];
}
const char* lengthLabel(Length length)
{
    return lengthLabels[std::size_t(length) % numLengths];
}
double lengthBeats(Length length)
{
    return lengthBeatValues[std::size_t(length) % numLengths];
}
std::optional<Length> lengthFromId(const std::string& id)
{
    return findId<Length>(lengthIds, id);
}

// The spans refer to constant global arrays, so they stay valid after the call. Normal gets an
// empty table just as the curve modes do, so callers must allow for one.
std::span<const VariantInfo> variantTable(Mode mode)
{
    switch (mode)
    {
    case Mode::repeat:
        return repeatVariants;
    case Mode::half:
        return halfVariants;
    case Mode::reverse:
        return reverseVariants;
    case Mode::stop:
    case Mode::start:
        return tapeVariants;
    case Mode::mute:
        return muteVariants;
    case Mode::scratch:
        return scratchVariants;
    case Mode::filter:
        return filterVariants;
    default:
        return {};
    }
}

int numVariants(Mode mode)
{
    return int(variantTable(mode).size());
}

// Row numbers in the tables above: "1/16" for repeat, "tape" for stop and start, "1/8" for
// scratch. Modes without a table get 0 too, which is not a usable row there.
int defaultVariant(Mode mode)
{
    switch (mode)
    {
    case Mode::repeat:
        return 4;
    case Mode::stop:
    case Mode::start:
        return 1;
    case Mode::scratch:
        return 2;
    default:
        return 0;
    }
}

int validVariant(Mode mode, int variant)
{
    return variant >= 0 && variant < numVariants(mode) ? variant : defaultVariant(mode);
}

// The empty check has to come first, because validVariant still returns 0 for a mode without rows.
const char* variantId(Mode mode, int variant)
{
    const auto table = variantTable(mode);
    return table.empty() ? "" : table[std::size_t(validVariant(mode, variant))].id;
}

const char* variantLabel(Mode mode, int variant)
{
    const auto table = variantTable(mode);
    return table.empty() ? "" : table[std::size_t(validVariant(mode, variant))].label;
}

// The mode is needed because ids repeat between tables: "tape" is row 0 for half but row 1 for
// stop.
std::optional<int> variantFromId(Mode mode, const std::string& id)
{
    const auto table = variantTable(mode);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (id == table[i].id) return int(i);
    return std::nullopt;
}

// The index is checked against the variant table but used on the shape table, so the two must be
// equally long.
const char* variantGroup(Mode mode, int variant)
{
    if (mode == Mode::mute) return volumeShapes[std::size_t(validVariant(mode, variant))].group;
    if (mode == Mode::filter) return filterShapes[std::size_t(validVariant(mode, variant))].group;
    return "";
}

} // namespace kavel
