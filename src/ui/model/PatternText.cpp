/*
 * Turns a pattern into its one-line text and back, and reads typed lengths. Writing builds each
 * block as position, mode and body, followed by optional refresh, wet and chance suffixes. Reading
 * splits on ";", "|", "," and ":" in turn and takes the suffixes off from the back. Blocks go in
 * through the pattern's own painting and setting methods, into a local pattern that is handed out
 * only when no piece has failed. Writer and reader must change together, and block bodies must
 * stay free of the separators.
 */
#include "ui/model/BlockTiming.h"
#include "ui/model/Pattern.h"
#include "ui/model/TextParsing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kavel
{

namespace
{

// The numbers are what Block::refresh holds, in sixteenth notes: "1/4" is 4.
constexpr std::array<std::pair<const char*, int>, 4> refreshTexts{
    {{"1", 16}, {"1/2", 8}, {"1/4", 4}, {"1/8", 2}}};

std::optional<int> refreshFromText(std::string_view text)
{
    for (const auto& [name, steps] : refreshTexts)
        if (text == name) return steps;
    return std::nullopt;
}

// Thousandths as the shortest decimal: 1500 "1.5", 375 "0.375", 50 "0.05".
std::string speedText(int thousandths)
{
    std::string out = std::to_string(thousandths / 1000);
    if (const int rest = thousandths % 1000; rest != 0)
    {
        std::string digits = std::to_string(rest);
        // Padding restores the leading zeros the remainder lost: for 50, "50" becomes "050",
        // trimming leaves "05" and the result is "0.05".
        digits.insert(0, 3 - digits.size(), '0');
        // The remainder is not zero here, so the loop meets a nonzero digit before the string runs
        // empty.
        while (digits.back() == '0')
            digits.pop_back();
        out += '.' + digits;
    }
    return out;
}

std::string chanceText(int chance)
{
    if (chance >= 1 && chance <= 99) return std::to_string(chance);
    // Full chance is the default and gives an empty text, which tells toText to leave out the "?"
    // suffix.
    if (chance == 100 || !isValidChance(chance)) return {};
    const int passes = chance >> 16;
    std::string out;
    // Bit k stands for pass k + 1: 262149 is (4 << 16) | 5, bits 0 and 2 are set, and the text is
    // "1+3/4".
    for (int k = 0; k < passes; ++k)
        if (chance & (1 << k)) out += (out.empty() ? "" : "+") + std::to_string(k + 1);
    return out + '/' + std::to_string(passes);
}

std::string bodyText(const Pattern& p, const Block& b)
{
    // Written as the block's mode reads it, so a curve shared into another
    // mode through its index still writes one canonical text.
    if (isCurveMode(b.mode)) return normalisedCurve(p.curveOf(b), b.mode).toText();
    // A free speed takes precedence over the variant's name: 1500 with keep set gives "1.5-k".
    if (b.mode == Mode::half && b.speed != 0) return speedText(b.speed) + (b.keep ? "-k" : "");
    if (b.mode == Mode::half && b.keep) return std::string(variantId(b.mode, b.variant)) + "-k";
    return variantId(b.mode, b.variant);
}

std::optional<int> parseChance(std::string_view text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
    {
        const auto percent = parseSmallInt(text);
        if (!percent || *percent < 1 || *percent > 100) return std::nullopt;
        return *percent;
    }
    const auto passes = parseSmallInt(text.substr(slash + 1));
    // At most 16 passes keeps the mask within the low 16 bits, clear of the pass count stored
    // above them.
    if (!passes || *passes < 2 || *passes > 16) return std::nullopt;
    int mask = 0;
    // An empty list such as "/4" fails in this loop, because split returns one empty piece and
    // parseSmallInt rejects it. Naming a pass twice just sets the same bit again.
    for (const std::string& item : split(text.substr(0, slash), '+'))
    {
        const auto pass = parseSmallInt(item);
        if (!pass || *pass < 1 || *pass > *passes) return std::nullopt;
        mask |= 1 << (*pass - 1);
    }
    // Naming every pass means the block always plays, so "1+2/2" becomes plain 100 and is written
    // back without a suffix.
    if (mask == (1 << *passes) - 1) return 100;
    return (*passes << 16) | mask;
}

// 1 or 2 digits, optionally "." and 1 to 6 digits.
bool isSpeedText(std::string_view text)
{
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    auto allDigits = [](std::string_view s)
    { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    // Stricter than parseDecimalPrefix, which stops at trailing characters without failing: ".5",
    // "1." and "1.5x" do not count as speeds and are tried as variant ids instead.
    if (whole.empty() || whole.size() > 2 || !allDigits(whole)) return false;
    if (dot == std::string_view::npos) return true;
    const std::string_view fraction = text.substr(dot + 1);
    return !fraction.empty() && fraction.size() <= 6 && allDigits(fraction);
}

// Reads one block into the pattern; false fails the whole text.
bool readBlock(Pattern& p, const std::string& text)
{
    const auto fields = split(text, ':');
    if (fields.size() != 3) return false;
    std::string variant = fields[2];

    int chance = 100;
    // The chance is written last, so it has to come off first: with "%50?25" the wet reader would
    // otherwise get "50?25" and fail.
    if (const std::size_t q = variant.find('?'); q != std::string::npos)
    {
        const auto read = parseChance(std::string_view(variant).substr(q + 1));
        if (!read) return false;
        chance = *read;
        variant.resize(q);
    }
    int wet = 100;
    if (const std::size_t pc = variant.find('%'); pc != std::string::npos)
    {
        const auto read = parseSmallInt(std::string_view(variant).substr(pc + 1));
        if (!read || *read < 1 || *read > 100) return false;
        wet = *read;
        variant.resize(pc);
    }

    const auto position = split(fields[0], '+');
    if (position.size() != 2) return false;
    const auto start = parseTicks(position[0]);
    const auto length = parseTicks(position[1]);
    const auto mode = modeFromId(fields[1]);
    if (!start || !length || !mode || *mode == Mode::normal) return false;
    // Both numbers come from plain digits and cannot be negative, so this test also limits start
    // to 191 and length to 192, which fit the 8-bit fields below.
    if (*length <= 0 || *start + *length > patternTicks) return false;
    const Lane lane = laneOf(*mode);
    if (wet != 100 && lane != Lane::filter) return false;
    if (p.blockCount >= Pattern::maxBlocks) return false;
    for (int i = 0; i < p.blockCount; ++i)
    {
        // Ranges are half open: blocks over 0..12 and 12..24 may touch, but one shared tick within
        // a lane fails the text. Blocks in different lanes may overlap freely.
        const Block& other = p.blocks[std::size_t(i)];
        if (other.lane() == lane && other.start < *start + *length && *start < other.end())
            return false;
    }

    Block block;
    block.start = std::uint8_t(*start);
    block.length = std::uint8_t(*length);
    block.mode = *mode;
    block.chance = chance;
    block.wet = std::uint8_t(wet);

    if (isCurveMode(*mode))
    {
        std::optional<int> refresh;
        // Only a known refresh at the very end is removed, and only if some curve text remains
        // before it. Anything else stays in place for Curve::fromText to judge.
        if (*mode == Mode::custom)
            for (const auto& [name, steps] : refreshTexts)
            {
                const std::string suffix = std::string("-r") + name;
                if (variant.size() > suffix.size() && endsWith(variant, suffix))
                {
                    refresh = steps;
                    variant.resize(variant.size() - suffix.size());
                    break;
                }
            }
        const auto curve = Curve::fromText(variant);
        if (!curve) return false;
        p.paintCurve(*start, *start + *length, *mode, *curve);
        // Painting returns no index, so the new block is looked up by its start tick before its
        // settings can be applied.
        const int index = p.blockAt(*start, lane);
        if (index < 0) return true; // a full curve table leaves the block out
        p.setChance(index, chance);
        p.setWet(index, wet);
        if (refresh) p.setRefresh(index, *refresh);
        return true;
    }

    if (*mode == Mode::half)
    {
        // At least one character must stand before "-k", so the suffix alone is not taken as a
        // keep mark.
        const bool keepGiven = variant.size() >= 3 && endsWith(variant, "-k");
        if (keepGiven) variant.resize(variant.size() - 2);
        std::optional<double> speed;
        if (isSpeedText(variant))
        {
            std::size_t used = 0;
            speed = parseDecimalPrefix(variant, used);
            // The limits are a hair wider than 0.05 and 3 so that rounding in the parsed value
            // cannot reject the end points.
            if (!speed || *speed < 0.049999999 || *speed > 3.000000001) return false;
            block.variant = 0;
        }
        // A plain variant id without "-k" skips this branch and takes the common path at the end.
        if (speed || keepGiven)
        {
            if (!speed)
                block.variant = std::uint8_t(variantFromId(Mode::half, variant).value_or(0));
            p.insertSorted(block);
            const int index = p.blockAt(*start, lane);
            const bool keep = keepGiven || halfKeepsPitch(block.variant);
            // Speed and keep are set by index, so the block must be inserted first. A speed of 0.0
            // is passed when the text named a variant instead of a number.
            p.setSpeed(index, speed.value_or(0.0), keep);
            return true;
        }
    }

    std::optional<int> refresh;
    if (*mode == Mode::repeat)
        if (const std::size_t r = variant.find("-r"); r != std::string::npos)
        {
            refresh = refreshFromText(std::string_view(variant).substr(r + 2));
            if (!refresh) return false;
            variant.resize(r);
        }
    // An unknown variant id does not fail the text, unlike an unknown refresh above: the mode's
    // default variant is used.
    block.variant = std::uint8_t(variantFromId(*mode, variant).value_or(defaultVariant(*mode)));
    p.insertSorted(block);
    if (refresh) p.setRefresh(p.blockAt(*start, lane), *refresh);
    return true;
}

std::optional<Pattern> readLayer(const std::string& text)
{
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos) return std::nullopt;
    Pattern p;
    if (!p.setLengthText(text.substr(0, bar))) return std::nullopt;
    const std::string blocks = text.substr(bar + 1);
    // Splitting an empty string gives one empty piece, which readBlock would reject. This test
    // lets "1bar|" read as a pattern without blocks.
    if (!blocks.empty())
        for (const std::string& piece : split(blocks, ','))
            if (!readBlock(p, piece)) return std::nullopt;
    return p;
}

} // namespace

std::string Pattern::lengthText() const
{
    if (quarterBeats == 0) return lengthId(length);
    static constexpr const char* quarters[] = {"", ".25", ".5", ".75"};
    // For 26 quarter beats, 26 / 4 is 6 and 26 % 4 is 2, which gives "6.5beats".
    return std::to_string(quarterBeats / 4) + quarters[quarterBeats % 4] + "beats";
}

std::string Pattern::toText() const
{
    std::string out = lengthText() + '|';
    for (int i = 0; i < blockCount; ++i)
    {
        const Block& b = blocks[std::size_t(i)];
        if (i > 0) out += ',';
        out += ticksText(b.start) + '+' + ticksText(b.length) + ':' + modeId(b.mode) + ':' +
               bodyText(*this, b);
        // A stored refresh that canRefresh refuses for this block is left out of the text.
        if (b.refresh != 0 && canRefresh(b)) out += std::string("-r") + refreshText(b.refresh);
        if (b.wet < 100) out += '%' + std::to_string(b.wet);
        if (const std::string chance = chanceText(b.chance); !chance.empty()) out += '?' + chance;
    }
    for (const Pattern& layer : layers)
        out += ';' + layer.toText();
    return out;
}

std::optional<Pattern> Pattern::fromText(const std::string& text)
{
    const auto pieces = split(text, ';');
    // The limit is the pattern itself plus its layers, four pieces in all. split returns at least
    // one piece, so pieces[0] exists even for an empty text.
    if (pieces.size() > 1 + maxLayers) return std::nullopt;
    auto first = readLayer(pieces[0]);
    if (!first) return std::nullopt;
    for (std::size_t i = 1; i < pieces.size(); ++i)
    {
        auto layer = readLayer(pieces[i]);
        if (!layer) return std::nullopt;
        first->layers.push_back(std::move(*layer));
    }
    return first;
}

// Leaves the pattern unchanged when it returns false.
bool Pattern::setLengthText(const std::string& text)
{
    if (const auto named = lengthFromId(text))
    {
        length = *named;
        quarterBeats = 0;
        return true;
    }
    // The unit is required because quarterBeatsFromText takes a bare number as bars. Lengths out
    // of range are clamped, not refused: "40beats" is 160 quarters and ends up as 128.
    if (text.size() > 5 && endsWith(text, "beats"))
        if (const auto quarters = quarterBeatsFromText(text))
        {
            setQuarterBeats(*quarters);
            return true;
        }
    return false;
}

void Pattern::setQuarterBeats(int quarters)
{
    quarters = std::clamp(quarters, 4, 128);
    // A duration that has a name is stored under that name, so equal lengths compare equal and
    // write the same text. Otherwise `length` keeps its old value, which is not used while
    // quarterBeats is nonzero.
    for (const Length named : {Length::half, Length::oneBar, Length::twoBars, Length::fourBars})
        if (std::abs(quarters - lengthBeats(named) * 4.0) < 0.5)
        {
            length = named;
            quarterBeats = 0;
            return;
        }
    quarterBeats = std::uint8_t(quarters);
}

// "3/4 Bar" becomes "3/4bar", then number "3/4" and unit "bar": 0.75 times 4 beats times 4 gives
// 12 quarter beats.
std::optional<int> quarterBeatsFromText(const std::string& typed)
{
    std::string text;
    for (char c : typed)
        if (c != ' ') text += char(std::tolower(static_cast<unsigned char>(c)));

    const std::size_t numberEnd = text.find_first_not_of("./0123456789");
    const std::string number = text.substr(0, numberEnd);
    const std::string unit = numberEnd == std::string::npos ? "" : text.substr(numberEnd);
    if (number.empty()) return std::nullopt;

    auto decimal = [](std::string_view s) -> std::optional<double>
    {
        std::size_t used = 0;
        return parseDecimalPrefix(s, used);
    };
    std::optional<double> value;
    if (const std::size_t slash = number.find('/'); slash != std::string::npos)
    {
        const auto over = decimal(std::string_view(number).substr(0, slash));
        const auto under = decimal(std::string_view(number).substr(slash + 1));
        // Refuses a zero divisor before the division.
        if (!over || !under || !(*under > 0.0)) return std::nullopt;
        value = *over / *under;
    }
    else
        value = decimal(number);

    double unitBeats;
    if (unit == "beat" || unit == "beats" || unit == "b")
        unitBeats = 1.0;
    else if (unit.empty() || unit == "bar" || unit == "bars")
        unitBeats = 4.0;
    else
        return std::nullopt;

    if (!value || !(*value > 0.0) || !std::isfinite(*value)) return std::nullopt;
    const double quarters = std::round(unitBeats * *value * 4.0);
    // Clamped while still a double, because converting a huge value straight to int would be
    // undefined. Very short lengths rise to 4 quarters.
    return int(std::clamp(quarters, 4.0, 128.0));
}

} // namespace kavel
