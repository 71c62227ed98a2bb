#pragma once

// A pattern: 192 ticks laid over the pattern's length, up to 96 blocks in
// three lanes, the curves its drawn blocks use and up to three layers played
// after it. Fixed inline storage apart from the layers, so a copy is one
// assignment and reading allocates nothing.

#include "ui/model/Curve.h"
#include "ui/model/Modes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavel
{

inline constexpr int patternTicks = 192;
inline constexpr int stepTicks = 12;
inline constexpr int patternSteps = 16;

struct Block
{
    std::uint8_t start = 0;
    std::uint8_t length = 12;
    Mode mode = Mode::repeat;
    std::uint8_t variant = 0;  // variant index, or curve index for curve modes
    std::int32_t chance = 100; // 1..100 percent, or (N << 16) | pass mask
    std::uint8_t wet = 100;
    std::uint16_t speed = 0;  // half: free speed in thousandths; 0 when the variant names it
    std::uint8_t keep = 0;    // half: keeps pitch where the variant does not
    std::uint8_t refresh = 0; // sixteenth notes between fresh slices; 0 off

    int end() const { return start + length; }
    Lane lane() const { return laneOf(mode); }
    // Sort key: by start, then time before volume before filter.
    int key() const { return start * 3 + int(lane()); }

    // Field by field: a field added above is compared without further edits.
    bool operator==(const Block&) const = default;
};

bool isCurveMode(Mode mode);
// True for 1..100 and for valid cycle masks.
bool isValidChance(int chance);

struct FilterSetting;

class Pattern
{
public:
    static constexpr int maxBlocks = 96;
    static constexpr int maxCurves = 48;
    static constexpr int maxLayers = 3;

    Length length = Length::oneBar;
    std::uint8_t quarterBeats = 0; // 4..128 free length; 0 uses `length`
    std::uint8_t blockCount = 0;
    std::array<Block, maxBlocks> blocks{};
    std::uint8_t curveCount = 0;
    std::array<Curve, maxCurves> curves{};
    std::vector<Pattern> layers;

    // Duration in beats: the free length when set, else the named length.
    double beats() const;
    double ticksToBeats(double ticks) const { return ticks * beats() / patternTicks; }

    const Pattern& layer(int k) const;
    int blockAt(int tick, Lane lane) const;
    void fillTickTable(std::array<std::int8_t, patternTicks>& table, Lane lane) const;
    std::uint8_t lanesUsed() const;
    const Curve& curveOf(const Block& block) const;
    bool canRefresh(const Block& block) const;
    int refreshTicks(const Block& block) const;

    // Shaping of the volume and filter lanes.
    float gainOf(const Block& block, double progress, double beats) const;
    FilterSetting filterOf(const Block& block, double progress, double beats) const;
    bool stepsOnPurpose() const;

    void paint(int start, int end, Mode mode, int variant);
    void paintCurve(int start, int end, Mode mode, const Curve& curve);
    void paintCustom(int start, int end, const Curve& curve);
    void erase(int start, int end, std::uint8_t laneMask);
    bool cutOut(int from, int to, std::uint8_t laneMask);
    int resize(int index, int start, int end);
    void slice(int tick, std::uint8_t laneMask);
    void insertSorted(const Block& block);
    void setVariant(int index, int variant);
    void setSpeed(int index, double speed, bool keep);
    void setChance(int index, int chance);
    void setRefresh(int index, int steps);
    void setWet(int index, int wet);
    void setCurve(int index, const Curve& curve);
    int addCurve(const Curve& curve);
    void dropUnusedCurves();

    bool operator==(const Pattern& other) const;

    // One-line text: length "|" blocks, layers joined by ";".
    std::string toText() const;
    // Strict reader; empty on any error, never a partly read pattern.
    static std::optional<Pattern> fromText(const std::string& text);
    std::string lengthText() const;
    bool setLengthText(const std::string& text);
    void setQuarterBeats(int quarters);

private:
    bool validIndex(int index) const { return index >= 0 && index < blockCount; }
    void removeBlock(int index);
    void setCurveIndex(int index, int curve);
};

// A length typed by a user ("3/4 bar", "6.5 beats", "2") in quarter beats, 4..128.
std::optional<int> quarterBeatsFromText(const std::string& text);

// The curve normalised for a block of the given curve mode.
Curve normalisedCurve(const Curve& curve, Mode mode);
// Brings a `half` block to its one canonical form of variant, speed and keep.
void canonicalSpeed(Block& block);

// Twelve slots; slot 1 is index 0. Lives on the heap with a single owner.
struct PatternBank
{
    static constexpr int numSlots = 12;
    std::array<Pattern, numSlots> slots{};

    Pattern& operator[](int slot) { return slots[std::size_t(slot)]; }
    const Pattern& operator[](int slot) const { return slots[std::size_t(slot)]; }
    bool operator==(const PatternBank& other) const { return slots == other.slots; }
};

} // namespace kavel
