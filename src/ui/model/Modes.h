#pragma once

// The vocabulary of the pattern model: block modes, lanes, named lengths and
// the variant tables with their numeric meaning. Constant data and pure
// functions only, safe on any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kavel
{

enum class Mode : std::uint8_t
{
    normal = 0,
    repeat = 1,
    half = 2,
    reverse = 3,
    stop = 4,
    start = 5,
    mute = 6,
    scratch = 7,
    custom = 8,
    filter = 9,
    drawn = 10,
    filterdrawn = 11,
};
inline constexpr int numModes = 12;

enum class Lane : std::uint8_t
{
    time = 0,
    volume = 1,
    filter = 2,
};
inline constexpr int numLanes = 3;

// Sets of lanes: bit (1 << lane).
inline constexpr std::uint8_t laneMaskTime = 1;
inline constexpr std::uint8_t laneMaskVolume = 2;
inline constexpr std::uint8_t laneMaskFilter = 4;
inline constexpr std::uint8_t laneMaskAll = 7;

constexpr std::uint8_t laneBit(Lane lane)
{
    return std::uint8_t(1u << unsigned(lane));
}

enum class Length : std::uint8_t
{
    half = 0,
    oneBar = 1,
    twoBars = 2,
    fourBars = 3,
};
inline constexpr int numLengths = 4;

struct VariantInfo
{
    const char* id;
    const char* label;
    double value;
};

enum class VolumeKind : std::int32_t
{
    level = 0,
    fadeOut = 1,
    fadeIn = 2,
    swell = 3,
    pump = 4,
    gate = 5,
    gateFadingOut = 6,
    gateFadingIn = 7,
    gateChangingRate = 8,
    rhythm = 9,
    swing = 10,
    saw = 11,
    ramp = 12,
    tremolo = 13,
};

struct VolumeShape
{
    VolumeKind kind;
    double a;
    double b;
    const char* rhythm; // 16 characters, one per sixteenth note; nullptr when none
    const char* group;
};

enum class FilterKind : std::int32_t
{
    lowPass = 0,
    highPass = 1,
    bandPass = 2,
    notch = 3,
    crush = 4,
    drive = 5,
    destroy = 6,
};

struct FilterShape
{
    FilterKind kind;
    double from;
    double to;
    double cycle; // beats; 0: one sweep over the whole block
    double q;
    const char* group;
};

extern const std::array<const char*, numModes> modeIds;
extern const std::array<const char*, numModes> modeLabels;
extern const std::array<const char*, numLengths> lengthIds;
extern const std::array<const char*, numLengths> lengthLabels;
extern const std::array<double, numLengths> lengthBeatValues;

extern const std::array<VariantInfo, 9> repeatVariants;
extern const std::array<VariantInfo, 6> halfVariants;
extern const std::array<bool, 6> halfKeepsPitchColumn;
extern const std::array<VariantInfo, 3> reverseVariants;
extern const std::array<VariantInfo, 3> tapeVariants;
extern const std::array<VariantInfo, 4> scratchVariants;
extern const std::array<VariantInfo, 37> muteVariants;
extern const std::array<VolumeShape, 37> volumeShapes;
extern const std::array<VariantInfo, 25> filterVariants;
extern const std::array<FilterShape, 25> filterShapes;

// Refresh choices of a block, in sixteenth notes.
inline constexpr std::array<int, 4> refreshSteps{16, 8, 4, 2};

Lane laneOf(Mode mode);
const char* modeId(Mode mode);
const char* modeLabel(Mode mode);
std::optional<Mode> modeFromId(const std::string& id);

const char* lengthId(Length length);
const char* lengthLabel(Length length);
double lengthBeats(Length length);
std::optional<Length> lengthFromId(const std::string& id);

// The mode's variant table; empty for modes whose variant byte is a curve index.
std::span<const VariantInfo> variantTable(Mode mode);
int numVariants(Mode mode);
int defaultVariant(Mode mode);
// An index outside the table reads the default variant's row.
int validVariant(Mode mode, int variant);
const char* variantId(Mode mode, int variant);
const char* variantLabel(Mode mode, int variant);
std::optional<int> variantFromId(Mode mode, const std::string& id);
const char* variantGroup(Mode mode, int variant);

} // namespace kavel
