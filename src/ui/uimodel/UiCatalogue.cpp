// The catalogue the page reads once at start: the grid, the modes as the page
// offers them, the lengths and the factory content.

#include "ui/model/Catalogue.h"
#include "ui/uimodel/JsonWriter.h"
#include "ui/uimodel/UiModel.h"

#include <array>

namespace kavel
{

namespace
{

// Gathers the model's tables into one JSON text that describes them to the page. The table below
// adds a caption and help text to each mode, and its order is the order of the "modes" array.
// buildCatalog walks that table, then the lengths, factory lists, curve limits and default bank,
// writing each as a key of a single object. UiModel::catalog runs it once and hands out the same
// string from then on. The writer is fed strictly in sequence, so each begin needs its matching
// end before take() is called.
struct ModePresentation
{
    Mode mode;
    const char* caption; // the name of the mode's option row
    const char* help;
};

// In the order the page lists them; the first ten are its tools.
const std::array<ModePresentation, numModes> presentedModes{{
    {Mode::repeat, "Slice", "Plays the start of the block, then replays it as a kavel."},
    {Mode::half, "Speed",
     "Plays slower or faster: pick a speed or type one, 0.05x to 3x. It plays like tape (gliding "
     "down to the new pitch) unless Keep pitch is on. Faster than 1x replays the block's length of "
     "audio and lands in time."},
    {Mode::reverse, "Speed", "Plays backwards from where the block starts."},
    {Mode::scratch, "Rate", "Rocks the audio back and forth like a hand on a record."},
    {Mode::stop, "Curve", "Slows down to a halt by the end of the block."},
    {Mode::start, "Curve", "Starts from a halt and speeds up."},
    {Mode::custom, "Curve",
     "Plays a curve you draw: how far back in the audio it plays, across the block. Double-click "
     "a custom block to edit its curve. Keep pitch plays it at the audio's own pitch."},
    {Mode::mute, "Shape",
     "Mutes, ducks, fades, pumps or gates the audio. Volume blocks go in the lane under the others "
     "and play over them."},
    {Mode::filter, "Filter",
     "Sweeps, wobbles and fixed tones, and crushes and drives. Filter blocks go in the bottom lane "
     "and change whatever the other two lanes play."},
    {Mode::normal, "", "Drag across steps to clear them."},
    {Mode::drawn, "Shape",
     "A volume shape changed by hand: double-click a volume block to move its points and bend its "
     "lines."},
    {Mode::filterdrawn, "Filter",
     "A filter shape changed by hand: double-click a filter block to move its points and bend its "
     "lines."},
}};
// Entries at index 0 to 9, repeat through normal, go out with "tool" true; drawn and filterdrawn,
// at 10 and 11, go out with false. Moving an entry across that border changes its flag, so keep
// this count in step with the table.
constexpr int toolCount = 10;

// Writes one element of the "modes" array, so the caller must have that array open. Label, lane,
// default and variants are asked of the model by mode; just the caption and help come from the
// table above.
void writeMode(JsonWriter& json, const ModePresentation& m, bool tool)
{
    json.beginObject();
    json.key("id").value(modeId(m.mode));
    // Painting `normal` erases, so the page shows it as the eraser.
    json.key("label").value(m.mode == Mode::normal ? "Erase" : modeLabel(m.mode));
    json.key("tool").value(tool);
    // The lane goes out as its enum number, so renumbering Lane changes what the page receives.
    json.key("lane").value(int(laneOf(m.mode)));
    json.key("caption").value(m.caption);
    json.key("help").value(m.help);
    json.key("defaultVariant").value(defaultVariant(m.mode));
    json.key("variants").beginArray();
    const auto table = variantTable(m.mode);
    // Variants keep their table order, so a variant's position in the array is the same number v
    // that variantGroup takes.
    for (int v = 0; v < int(table.size()); ++v)
    {
        json.beginObject();
        json.key("id").value(table[std::size_t(v)].id);
        json.key("label").value(table[std::size_t(v)].label);
        json.key("group").value(variantGroup(m.mode, v));
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// The canonical form of a text that reads, else the text as it stands.
template <typename Reader> std::string canonical(const char* text, Reader read)
{
    // A text that cannot be read still goes out, so a list keeps its full number of entries.
    const auto value = read(text);
    return value ? value->toText() : std::string(text);
}

std::string buildCatalog()
{
    JsonWriter json;
    json.beginObject();
    json.key("steps").value(patternSteps);
    json.key("ticksPerStep").value(stepTicks);
    json.key("slots").value(PatternBank::numSlots);

    json.key("modes").beginArray();
    for (int i = 0; i < numModes; ++i)
        writeMode(json, presentedModes[std::size_t(i)], i < toolCount);
    json.endArray();

    json.key("lengths").beginArray();
    // The cast needs the Length values to run from 0 to numLengths - 1 without gaps.
    for (int i = 0; i < numLengths; ++i)
    {
        json.beginObject();
        json.key("id").value(lengthId(Length(i)));
        json.key("label").value(lengthLabel(Length(i)));
        json.key("beats").number(lengthBeats(Length(i)));
        json.endObject();
    }
    json.endArray();

    json.key("categories").beginArray();
    for (const char* category : factoryCategories())
        json.value(category);
    json.endArray();

    json.key("patterns").beginArray();
    for (const FactoryPattern& p : factoryPatterns())
    {
        json.beginObject();
        json.key("name").value(p.name);
        // Pattern::toText also writes the results of parse and of the edits, so these texts can be
        // compared with those as plain strings.
        json.key("text").value(canonical(p.text, Pattern::fromText));
        json.key("category").value(p.category);
        json.endObject();
    }
    json.endArray();

    json.key("curves").beginArray();
    for (const FactoryCurve& c : factoryCurves())
    {
        json.beginObject();
        json.key("name").value(c.name);
        json.key("text").value(canonical(c.text, Curve::fromText));
        json.endObject();
    }
    json.endArray();

    json.key("rhythms").beginArray();
    for (const FactoryRhythm& r : factoryRhythms())
    {
        json.beginObject();
        json.key("name").value(r.name);
        // Rhythm and glide texts go out as they stand, without the canonical pass that patterns
        // and curves get.
        json.key("text").value(r.text);
        json.endObject();
    }
    json.endArray();

    json.key("glides").beginArray();
    for (const FactoryGlide& g : factoryGlides())
    {
        json.beginObject();
        json.key("name").value(g.name);
        json.key("text").value(g.text);
        json.key("speeds").value(g.speeds);
        json.endObject();
    }
    json.endArray();

    json.key("curveUnit").value(Curve::fullT);
    json.key("curveMaxLag").value(Curve::maxLag);
    json.key("curveMaxPoints").value(Curve::maxPoints);
    // The point count shapeCurve tries first, before it allows 96.
    json.key("curveFitPoints").value(32);
    // Cycles count in 1/48 beats: a cycle of 24 repeats every half beat.
    json.key("curveCycleUnit").value(48);

    json.key("bank").beginArray();
    const PatternBank bank = defaultBank();
    for (const Pattern& slot : bank.slots)
        json.value(slot.toText());
    json.endArray();

    json.endObject();
    return json.take();
}

} // namespace

const std::string& UiModel::catalog()
{
    // Built on the first call and never changed after it, so the returned reference stays valid
    // while the program runs. kavel_catalog relies on this when it returns a bare pointer into the
    // string.
    static const std::string built = buildCatalog();
    return built;
}

} // namespace kavel
