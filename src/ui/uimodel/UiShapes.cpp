// What the page draws: glyphs of modes, the time line of a pattern, shapes
// written as curves and hand-drawn samples fitted to curves.

#include "ui/model/BlockTiming.h"
#include "ui/model/TextParsing.h"
#include "ui/uimodel/JsonWriter.h"
#include "ui/uimodel/PageArguments.h"
#include "ui/uimodel/ShapeSampling.h"
#include "ui/uimodel/UiModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{

namespace
{

// Turns modes, patterns and samples into what the page can draw or edit. glyph and timeline
// evaluate the model's timing and gain functions at evenly spaced positions and return JSON
// arrays. drawnFrom, filterDrawnFrom and customFrom sample the same functions through shapeCurve
// and return a curve text, which setDrawn can read. fitDrawn goes from plain samples to a curve
// text. The four that make curves return an empty string when no curve results. This constant
// scales a height of 1 to curve units.
constexpr double curveUnit = Curve::fullT;

void point(JsonWriter& json, double x, double y)
{
    json.beginArray().number(x).number(y).endArray();
}

// Where in the block a time mode plays from at x, as a fraction of the block.
double timePosition(Mode mode, const Block& block, double beats, double x)
{
    switch (mode)
    {
    case Mode::half:
    {
        // Glide and travel as fractions of the block; entered from normal speed.
        const double speed = blockSpeed(block);
        const double glide = halfGlide(block, beats) / beats;
        double y = halfTravel(speed, x, glide, 1.0);
        // Faster speeds cover more than the block's length, so the whole line is lowered by the
        // excess. If the travel at x = 1 comes to 2, then 1 is taken off and the line ends at
        // exactly 1, starting below 0.
        if (speed > 1) y -= halfTravel(speed, 1.0, glide, 1.0) - 1.0; // ends in time
        return y;
    }
    case Mode::reverse:
    case Mode::stop:
    case Mode::start:
    {
        // These shapes do not depend on the block's length: read them off a
        // whole-bar block.
        static const Pattern bar;
        // Only the copy is stretched to the full pattern, so that x * d runs over the whole block.
        Block whole = block;
        whole.length = patternTicks;
        const double d = bar.beats();
        // The position played is the input position minus the lag: at x = 0.5, a lag of a quarter
        // of d plots at 0.25.
        return x - blockLagBeats(bar, whole, x * d) / d;
    }
    case Mode::scratch:
    {
        const double c = beats / scratchCycleBeats(block.variant);
        // The number of swings is held between 1 and 8: half a cycle per block still draws one, 3
        // draws 3, and 20 draws 8.
        const double turns = c < 1 ? 1.0 : std::min(c, 8.0);
        return 0.6 * std::sin(x * 2 * std::numbers::pi * turns);
    }
    default:
        return x;
    }
}

// Writes n + 1 points into an array the caller has opened. The first is fixed at the origin
// whatever the mode gives there, which is why both loops start at 1.
void writeTimeGlyph(JsonWriter& json, Mode mode, int variant, double beats, int n)
{
    point(json, 0, 0);
    if (mode == Mode::repeat)
    {
        // The slice as a fraction of the block: half a beat in 4 beats gives 0.125, so eight
        // rising lines. A slice longer than the block is capped at 1.
        const double p = std::min(repeatBeats(variant) / beats, 1.0);
        double previous = 0;
        for (int i = 1; i <= n; ++i)
        {
            const double x = double(i) / n;
            const double y = std::fmod(x, p);
            if (y < previous) json.null(); // the slice starts again: break the line
            point(json, x, y);
            previous = y;
        }
        return;
    }
    const Block block = blockOf(mode, variant, patternTicks);
    for (int i = 1; i <= n; ++i)
    {
        const double x = double(i) / n;
        point(json, x, timePosition(mode, block, beats, x));
    }
}

std::string curveTextOrEmpty(const std::optional<Curve>& curve)
{
    return curve ? curve->toText() : std::string();
}

// Reads "12.5" or "-3" and the like; anything unreadable counts as 0.
double sampleValue(std::string_view text)
{
    // Spaces and one sign are taken off here; the decimal parser gets the rest. What it reports as
    // used is not looked at, so text after the number does not matter.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t used = 0;
    const auto value = parseDecimalPrefix(text, used);
    if (!value) return 0;
    return negative ? -*value : *value;
}

} // namespace

std::string UiModel::glyph(const std::string& modeId, int variant, double beats, int n)
{
    n = std::clamp(n, 2, 1024);
    // Beats is a divisor further down. The negated test also catches NaN, which a plain beats <
    // 1e-6 would let through.
    if (!(beats >= 1e-6)) beats = 1e-6;
    // An unknown mode id draws as normal, which is the straight diagonal.
    const Mode mode = modeFromId(modeId).value_or(Mode::normal);

    JsonWriter json;
    json.beginArray();
    if (mode == Mode::mute || mode == Mode::filter)
    {
        for (int i = 0; i <= n; ++i)
        {
            const double x = double(i) / n;
            // Both functions take the position twice, as a fraction of the block and in beats.
            const double y = mode == Mode::mute
                                 ? double(volumeGain(variant, x, beats * x))
                                 : filterDisplay(filterSetting(variant, x, beats * x).cutoff);
            point(json, x, y);
        }
    }
    else
        writeTimeGlyph(json, mode, variant, beats, n);
    json.endArray();
    return json.take();
}

std::string UiModel::timeline(const std::string& text, int n)
{
    n = std::clamp(n, 1, 4096);
    const Pattern pattern = patternOrDefault(text);
    const double beats = pattern.beats();
    JsonWriter json;
    json.beginArray();
    // Samples lie in the middle of n equal parts: with 4 beats and n = 4 the first is at beat 0.5,
    // the last at 3.5.
    for (int i = 0; i < n; ++i)
        json.number(displayLagBeats(pattern, (i + 0.5) / n * beats));
    json.endArray();
    return json.take();
}

std::string UiModel::drawnFrom(int variant, int ticks, const std::string& lengthText)
{
    const Block block = blockOf(Mode::mute, variant, ticks);
    const double blockBeats = patternOfLength(lengthText).ticksToBeats(block.length);
    // A shape that repeats every half beat in a 4-beat block is sampled over 0.5 beats and gets
    // cycle 24.
    const ShapeSpan span = shapeSpan(volumeCycleBeats(block.variant), blockBeats);
    auto curve = shapeCurve([&](double b)
                            { return volumeGain(block.variant, b / blockBeats, b) * curveUnit; },
                            span.beats);
    // No volume tag is set here; drawnModeFor fills it in if the curve reaches setDrawn with a tag
    // of 0.
    if (curve) curve->cycle = std::uint16_t(span.cycle);
    return curveTextOrEmpty(curve);
}

std::string UiModel::filterDrawnFrom(int variant, int ticks, const std::string& lengthText)
{
    const Block block = blockOf(Mode::filter, variant, ticks);
    const double blockBeats = patternOfLength(lengthText).ticksToBeats(block.length);
    const ShapeSpan span = shapeSpan(filterCycleBeats(block.variant), blockBeats);
    auto curve = shapeCurve(
        [&](double b) {
            return filterDisplay(filterSetting(block.variant, b / blockBeats, b).cutoff) *
                   curveUnit;
        },
        span.beats);
    if (!curve) return {};
    curve->cycle = std::uint16_t(span.cycle);
    // The variant plus 1, as in drawnModeFor, so that 0 stays free for no tone.
    curve->tone = std::uint8_t(block.variant + 1);
    return curve->toText();
}

std::string UiModel::customFrom(const std::string& modeId, int variant, int ticks,
                                const std::string& lengthText)
{
    const auto mode = modeFromId(modeId);
    // Only time-lane modes that are not already curves can be turned into one.
    if (!mode || *mode == Mode::normal || laneOf(*mode) != Lane::time || isCurveMode(*mode))
        return {};
    const Pattern pattern = patternOfLength(lengthText);
    const Block block = blockOf(*mode, variant, ticks);
    const double blockBeats = pattern.ticksToBeats(block.length);

    // Repeats and scratches are periodic: one period, cycling, describes them.
    double period = 0;
    if (*mode == Mode::repeat) period = repeatBeats(block.variant);
    if (*mode == Mode::scratch) period = scratchCycleBeats(block.variant);
    const ShapeSpan span = shapeSpan(period, blockBeats);

    std::optional<Curve> curve;
    if (*mode == Mode::repeat)
    {
        // Within each slice the played position runs on with the input: a flat lag.
        curve = Curve{};
        // Only the second point's time is set. The first point and both lags stay as Curve{}
        // leaves them, and the cycle set below makes the slice start again.
        curve->count = 2;
        curve->points[1].t = Curve::fullT;
    }
    else
    {
        // The lag as a fraction of what the curve spans; beyond twice that it cannot be drawn.
        bool fits = true;
        // The callback cannot stop the sampling, so it notes a lag that is too large in fits,
        // which is checked once shapeCurve has returned. The extra 0.5 leaves room for rounding.
        curve = shapeCurve(
            [&](double b)
            {
                const double lag = blockLagBeats(pattern, block, b) / span.beats * curveUnit;
                if (lag > Curve::maxLag + 0.5) fits = false;
                return lag;
            },
            span.beats);
        if (!fits) return {};
    }
    if (!curve) return {};
    curve->cycle = std::uint16_t(span.cycle);
    curve->modeTag = std::uint8_t(int(*mode) + 1);
    curve->keep = blockKeepsPitch(block) ? 1 : 0;
    return curve->toText();
}

std::string UiModel::fitDrawn(const std::string& samplesText, int cycle, int most)
{
    std::vector<double> values;
    for (const std::string& piece : split(samplesText, ','))
    {
        // At most fullT + 1 samples are kept, one for each curve unit from 0 to fullT; the rest
        // are ignored.
        if (values.size() > std::size_t(Curve::fullT)) break;
        values.push_back(std::clamp(sampleValue(piece), 0.0, curveUnit));
    }
    // A line needs two samples, so a single number gives an empty result.
    if (samplesText.empty() || values.size() < 2) return {};
    // Clamped before the narrowing to 16 bits below, so a negative cycle becomes 0 and does not
    // wrap to a large one.
    cycle = std::clamp(cycle, 0, Curve::maxCycle);
    most = std::clamp(most, 2, Curve::maxPoints);

    std::optional<Curve> curve;
    // The closer fit is tried only when the caller allows more than curveFitPoints points. If it
    // is skipped or finds no curve, the next line tries again with larger settings, splitting at
    // 48 instead of 5 and using about 5.82 instead of 1.92.
    if (most > curveFitPoints) curve = reduceToCurve(splitAtJumps(values, 5), 1.92, 24, most);
    if (!curve) curve = reduceToCurve(splitAtJumps(values, 48), 64.0 / 11.0, 384, most);
    if (!curve) return {};
    curve->cycle = std::uint16_t(cycle);
    return curve->toText();
}

} // namespace kavel
