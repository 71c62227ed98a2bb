/*
 * Builds the plug-in's editor window and keeps it in step with the processor. User actions on
 * slots, tools, variants and patterns are handed to the processor or to the step grid, and the
 * widgets are then refreshed from the processor's bank, the grid's selection and the current tool.
 * Changes from elsewhere arrive in two ways: a change callback refreshes the pattern displays, and
 * a timer polls the engine for the slot and the playhead. Widgets sit in a content component laid
 * out in fixed, unscaled coordinates, and one transform scales the whole. Refresh methods read
 * shared state such as the shown slot and the tool, so that state has to be set before they run.
 */
#include "editor/native/KavelEditor.h"

#include "BinaryData.h"
#include "editor/native/KavelTheme.h"
#include "editor/native/PlayheadReading.h"
#include "plugin/KavelProcessor.h"
#include "ui/model/Catalogue.h"
#include "user/Settings.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using kavel::Mode;

// Serves both as the text on the category button and as the key for the user's own list:
// shownCategory and the entries of stepList() are compared with it.
const juce::String KavelEditor::myPatterns = "My patterns";

namespace
{
// Desktop metrics the layout is built from.
constexpr int headerHeight = 56, slotWidth = 28, iconSize = 32, navHeight = 32,
              patternMenuWidth = 230, toolRowHeight = 36, variantRowHeight = 32, sideWidth = 244;
// Timer ticks in a row without a new process count after which the playhead is no longer read. The
// seventh unchanged tick still reads it, the eighth does not.
constexpr int staleLimit = 8;

// Modes without a case of their own get the erase text, which is what the Mode::normal tool button
// relies on.
const char* toolTip(Mode mode)
{
    switch (mode)
    {
    case Mode::repeat:
        return "Repeat: plays the start of the block, then replays it as a kavel.";
    case Mode::half:
        return "Speed: half time and other slow speeds, tape style (gliding down to the new "
               "pitch) or keeping the pitch. 2x replays the block's length of audio at double "
               "speed and lands in time.";
    case Mode::reverse:
        return "Reverse: plays backwards from where the block starts.";
    case Mode::scratch:
        return "Scratch: rocks the audio back and forth like a hand on a record.";
    case Mode::stop:
        return "Tape stop: slows down to a halt by the end of the block.";
    case Mode::start:
        return "Spin up: starts from a halt and speeds up.";
    case Mode::mute:
        return "Volume: mutes, ducks, fades, pumps or gates the audio: trance and house gates, "
               "triplet and swing gates, saws, tremolos and more. Volume blocks go in the lane "
               "under the others and play over them.";
    default:
        return "Erase: drag across steps to clear them.";
    }
}

// Names what the variants of a mode stand for, for the caption above the tiles. A mode not listed
// gives an empty string.
juce::String variantCaption(Mode mode)
{
    switch (mode)
    {
    case Mode::repeat:
        return "Slice";
    case Mode::half:
    case Mode::reverse:
        return "Speed";
    case Mode::stop:
    case Mode::start:
    case Mode::custom:
        return "Curve";
    case Mode::mute:
        return "Shape";
    case Mode::scratch:
        return "Rate";
    case Mode::filter:
        return "Filter";
    default:
        return {};
    }
}

// Rounds up, so a measured 40.2 becomes 41 and a box of this width is not narrower than its text.
int textWidth(const juce::String& text)
{
    return int(std::ceil(KavelTheme::textFont(13.0f, true).getStringWidthFloat(text)));
}

int actionWidth(const juce::String& text)
{
    return textWidth(text) + 22;
}

// Width to reserve for a tile at its roomiest, plus the 2 pixel gap that layoutVariants() puts
// after it. Text 10 wide gives 34, raised to 44, so 46; text 60 wide gives 86; text 150 wide is
// capped at 120, so 122. layoutVariants() pads by at most 24 as well, so a tile does not come out
// wider than its reservation.
int tileWidth(const juce::String& text)
{
    return std::clamp(textWidth(text) + 24, 44, 120) + 2;
}

// Decodes as UTF-8 explicitly so that non-ASCII characters in names survive. The text goes through
// c_str(), so it ends at the first zero byte.
juce::String fromUtf8(const std::string& s)
{
    return juce::String::fromUTF8(s.c_str());
}

// Keys go to the host: nothing but text fields takes the keyboard focus.
void leaveFocusAlone(juce::Component& c)
{
    // Returning here also leaves the text field's own children as they are.
    if (dynamic_cast<juce::TextEditor*>(&c) != nullptr) return;
    c.setWantsKeyboardFocus(false);
    c.setMouseClickGrabsKeyboardFocus(false);
    // Only children present at the time of the call are reached, so a component added later needs
    // its own call, as the tooltip window gets in mouseMove().
    for (auto* child : c.getChildren())
        leaveFocusAlone(*child);
}

void style(juce::Component& c, const char* name)
{
    c.getProperties().set("style", name);
}

} // namespace

// The order of the set-up matters. Children are created and added first, then the look and feel
// and the focus rule are applied to the finished tree, then the layout runs, the first slot is
// shown and the window gets its size. The timer starts last, when what its callback reads is in
// place.
KavelEditor::KavelEditor(KavelProcessor& p)
    : juce::AudioProcessorEditor(p),
      copyText([](const juce::String& t) { juce::SystemClipboard::copyTextToClipboard(t); }),
      pasteText([] { return juce::SystemClipboard::getTextFromClipboard(); }), processor(p),
      grid(p, tool), line(p), settingsView(p)
{
    const auto& pal = KavelTheme::palette();
    lookAndFeel.setColour(juce::ResizableWindow::backgroundColourId, pal.bg);

    grid.setTooltip("Drag across steps to draw a block; in the lane underneath, Volume blocks play "
                    "over the blocks above. Drag a block to move it, drag its edges to resize it "
                    "(hold Shift to place it off the steps), shift-click to select a run, "
                    "right-click to delete it.");
    addAndMakeVisible(contentComponent);
    contentComponent.addAndMakeVisible(grid);
    contentComponent.addAndMakeVisible(line);

    // Buttons are labelled from 1 while slots count from 0, so the button marked 1 selects slot 0.
    for (int i = 0; i < kavel::PatternBank::numSlots; ++i)
    {
        auto* b = slotButtons.add(new juce::TextButton(juce::String(i + 1)));
        style(*b, "slot");
        b->onClick = [this, i] { selectSlotFromEditor(i); };
        contentComponent.addAndMakeVisible(b);
    }
    // Buttons are added in the order of toolModes, and refreshToolToggles() relies on button i
    // standing for toolModes[i].
    for (Mode m : toolModes)
    {
        auto* b = toolButtons.add(new juce::TextButton(
            m == Mode::normal ? juce::String("Erase") : juce::String(kavel::modeLabel(m))));
        style(*b, "mode");
        b->getProperties().set("mode", int(m));
        b->setTooltip(toolTip(m));
        b->onClick = [this, m] { chooseTool(m); };
        contentComponent.addAndMakeVisible(b);
    }
    // A fixed pool of tiles, as many as the largest variant table needs (plus
    // the current variant appended): relabelled, shown and hidden, never
    // rebuilt, so a tile is never deleted while it handles its own click.
    int most = 1;
    for (int m = 0; m < kavel::numModes; ++m)
        most = std::max(most, kavel::numVariants(Mode(m)));
    for (int i = 0; i < most + 1; ++i)
    {
        auto* b = variantTiles.add(new juce::TextButton());
        style(*b, "segment");
        // The tile captures its position, not a variant, because refreshVariants() gives the same
        // tile a different meaning over time. The variant is looked up at the moment of the click,
        // and a position beyond the current list does nothing.
        b->onClick = [this, i]
        {
            if (i < int(tileVariants.size())) pickVariant(tileVariants[std::size_t(i)]);
        };
        contentComponent.addChildComponent(b);
    }

    style(previous, "icon");
    previous.getProperties().set("icon", "prev");
    previous.setTooltip("Previous pattern");
    previous.onClick = [this] { stepPattern(-1); };
    style(next, "icon");
    next.getProperties().set("icon", "next");
    next.setTooltip("Next pattern");
    next.onClick = [this] { stepPattern(1); };
    style(patternMenuButton, "dropdown");
    patternMenuButton.setTooltip(
        "Load a factory pattern or one you saved; save, copy, paste or clear this one");
    patternMenuButton.onClick = [this] { showMenu(patternMenu(), patternMenuButton); };
    style(lengthMenuButton, "dropdown");
    lengthMenuButton.setTooltip(
        "How long the pattern is. Its 16 steps are 1/32, 1/16 or 1/8 notes.");
    lengthMenuButton.onClick = [this] { showMenu(lengthMenu(), lengthMenuButton); };
    style(undo, "icon");
    undo.getProperties().set("icon", "undo");
    undo.setTooltip("Undo");
    undo.onClick = [this] { processor.undoManager().undo(); };
    style(redo, "icon");
    redo.getProperties().set("icon", "redo");
    redo.setTooltip("Redo");
    redo.onClick = [this] { processor.undoManager().redo(); };
    style(categoryMenuButton, "dropdown");
    categoryMenuButton.setTooltip("Pick a category of factory patterns, or your own");
    categoryMenuButton.onClick = [this] { showMenu(categoryMenu(), categoryMenuButton); };
    style(savePattern, "ghost");
    savePattern.setTooltip(
        "Keep the pattern you're on under a name, in My patterns, for every project");
    savePattern.onClick = [this] { askToSavePattern(); };
    style(deleteBlocks, "ghost");
    deleteBlocks.onClick = [this] { grid.deleteSelected(); };
    style(more, "segment");
    more.onClick = [this] { showMenu(variantMenu(), more); };
    style(settingsToggle, "icon");
    settingsToggle.getProperties().set("icon", "gear");
    settingsToggle.setTooltip("Settings: window size, MIDI, updates");
    // The view is refreshed on hiding as well as on showing. It is brought to the front without
    // taking the keyboard focus, which is left to the host.
    settingsToggle.onClick = [this]
    {
        settingsView.setVisible(!settingsView.isVisible());
        settingsView.refresh();
        if (settingsView.isVisible()) settingsView.toFront(false);
    };

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &categoryMenuButton, &presets, &savePattern, &previous, &patternMenuButton, &next,
             &lengthMenuButton, &undo, &redo})
        contentComponent.addAndMakeVisible(c);
    contentComponent.addChildComponent(deleteBlocks);
    contentComponent.addChildComponent(more);

    auto& state = processor.parameters();
    // Both sliders share this set-up. The attachment is passed as a pointer to the member so that
    // the binding to the parameter outlives the loop; held in a local, it would end with the
    // iteration.
    for (const auto& [slider, name, tip, id, attachment] :
         {std::tuple{&mix, "Mix",
                     "Mix: how much of the effect you hear against the untouched input. Drag "
                     "across it.",
                     "mix", &mixAttachment},
          std::tuple{&smooth, "Smooth",
                     "Smooth: how long a repeat dips before each jump back. Longer is softer, "
                     "shorter is punchier.",
                     "smooth", &smoothAttachment}})
    {
        slider->setName(name);
        slider->setSliderStyle(juce::Slider::LinearBar);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        slider->setTooltip(tip);
        *attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
            state, id, *slider);
        contentComponent.addAndMakeVisible(slider);
    }
    contentComponent.addAndMakeVisible(settingsToggle);
    contentComponent.addChildComponent(settingsView);
    contentComponent.addChildComponent(prompt);

    settingsView.onClose = [this]
    {
        settingsView.setVisible(false);
        settingsView.refresh();
    };
    settingsView.onScaleChanged = [this] { applyScale(); };
    presets.onPick = [this](const PresetList::Item& item)
    { processor.setPattern(shownSlot, item.pattern, true); };
    // Only the user's own patterns have a context menu; a right-click in a factory category ends
    // here.
    presets.onMenu = [this](const PresetList::Item& item)
    {
        if (shownCategory != myPatterns) return;
        auto m = presetMenu(item);
        m.menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition(), m.onResult);
    };

    // Read as SVG directly: the generic image loader would first try the
    // bitmap decoders on the text.
    int size = 0;
    // If the resource is absent or does not parse, wordmark stays null and paintContent() leaves
    // the space blank.
    if (const char* svg = KavelBinaryData::getNamedResource("orvokavelwordmark_svg", size))
        if (const auto xml = juce::parseXML(juce::String::fromUTF8(svg, size)))
            wordmark = juce::Drawable::createFromSVG(*xml);

    setLookAndFeel(&lookAndFeel);
    // Has to come after the children are added, since it walks the tree as it stands now.
    leaveFocusAlone(*this);
    // Hears the pointer enter any part of the editor (for the tooltips).
    addMouseListener(this, true);
    grid.onSelectionChanged = [this] { selectionChanged(); };
    processor.addChangeListener(this);
    layoutContent();
    // No slot is shown yet. slotPattern() clamps the index, so a read before showSlot() has set it
    // would give slot 0 and not run off the bank.
    shownSlot = -1;
    showSlot(processor.shownSlotNow());
    applyScale();
    // Audio blocks count as running only once one is seen after opening.
    lastProcessCount = processor.engine(0).processCount();
    // Starting at the limit keeps the playhead unread: a first tick with the same process count
    // raises this to 9, while a changed count sets it to 0 and reading begins.
    staleTicks = staleLimit;
    startTimer(restingTickMs);
}

KavelEditor::~KavelEditor()
{
    // Stopped first, so that no tick runs while the rest is being taken apart.
    stopTimer();
    // A menu still open would answer into a closed editor; its handler checks
    // the safe pointer too.
    juce::PopupMenu::dismissAllActiveMenus();
    // The processor outlives its editor and would otherwise keep a pointer to a listener that is
    // gone.
    processor.removeChangeListener(this);
    // The look and feel is a member of this object, so the component must let go of it before the
    // members are destroyed.
    setLookAndFeel(nullptr);
}

// Returns a reference into the processor's bank, not a snapshot. Code that edits the pattern or
// needs it unchanged later takes a copy, as pickVariant() and askToSavePattern() do.
const kavel::Pattern& KavelEditor::slotPattern() const
{
    return processor.bank()[std::clamp(shownSlot, 0, kavel::PatternBank::numSlots - 1)];
}

// The content keeps its unscaled size and the transform enlarges it, so layout and painting code
// never deals with the scale. Only the window itself gets the scaled size, rounded to whole
// pixels.
void KavelEditor::applyScale()
{
    const float s = settings().scale;
    contentComponent.setTransform(juce::AffineTransform::scale(s));
    contentComponent.setBounds(0, 0, contentWidth, contentHeight);
    setSize(juce::roundToInt(contentWidth * s), juce::roundToInt(contentHeight * s));
}

void KavelEditor::resized()
{
    contentComponent.setBounds(0, 0, contentWidth, contentHeight);
}

void KavelEditor::paint(juce::Graphics& g)
{
    g.fillAll(KavelTheme::palette().bg);
}

void KavelEditor::mouseEnter(const juce::MouseEvent& e)
{
    mouseMove(e);
}

// Also receives movement over nested children, because the constructor registered this object as a
// mouse listener for them too. The time is noted before the early return: timerCallback() measures
// the pointer's rest from it, and would otherwise remove the tooltip window under a moving
// pointer.
void KavelEditor::mouseMove(const juce::MouseEvent&)
{
    pointerMovedAt = juce::Time::getMillisecondCounter();
    if (tooltips != nullptr) return;
    tooltips = std::make_unique<juce::TooltipWindow>(this, 600);
    leaveFocusAlone(*tooltips);
}

// Places everything in unscaled coordinates. The variant row comes last because layoutVariants()
// starts from the variantRow rectangle set here.
void KavelEditor::layoutContent()
{
    slotTrack = {232, 12, 364, 32};
    // Each step of 30 is a 28 pixel button and a 2 pixel gap: slot 0 starts at 235, slot 1 at 265.
    for (int i = 0; i < slotButtons.size(); ++i)
        slotButtons[i]->setBounds(235 + 30 * i, 15, slotWidth, 26);
    undo.setBounds(916, 12, iconSize, iconSize);
    redo.setBounds(950, 12, iconSize, iconSize);
    settingsToggle.setBounds(988, 12, iconSize, iconSize);
    settingsView.setBounds(0, headerHeight, contentWidth, contentHeight - headerHeight);
    prompt.setBounds(0, 0, contentWidth, contentHeight);
    sideArea = {20, 68, sideWidth, 340};
    categoryMenuButton.setBounds(28, 98, 228, 30);
    presets.setBounds(28, 134, 228, 234);
    savePattern.setBounds(28, 372, actionWidth(savePattern.getButtonText()), 28);
    previous.setBounds(280, 68, iconSize, navHeight);
    patternMenuButton.setBounds(314, 68, patternMenuWidth, navHeight);
    next.setBounds(546, 68, iconSize, navHeight);
    lengthMenuButton.setBounds(588, 68, 96, navHeight);
    mix.setBounds(732, 68, 130, navHeight);
    smooth.setBounds(870, 68, 150, navHeight);
    grid.setBounds(280, 110, 740, 232);
    line.setBounds(280, 350, 740, 58);
    toolRow = {20, 422, 1000, toolRowHeight};
    const int n = toolButtons.size();
    // Width left for buttons after a 3 pixel margin at each end and 2 pixel gaps. The pixels that
    // do not divide evenly go to the first buttons, so the row is filled exactly. With 8 buttons,
    // 1000 - 6 - 14 is 980, giving four buttons of 123 and four of 122.
    const int room = toolRow.getWidth() - 6 - 2 * (n - 1);
    int x = 23;
    for (int i = 0; i < n; ++i)
    {
        const int w = room / n + (i < room % n ? 1 : 0);
        toolButtons[i]->setBounds(x, 425, w, 30);
        x += w + 2;
    }
    captionRow = {20, 468, 1000, 18};
    variantRow = {20, 490, 1000, variantRowHeight};
    layoutVariants();
}

// Works from the visibility and the text of the buttons, so refreshVariants() has to set both
// before calling it.
void KavelEditor::layoutVariants()
{
    auto row = variantRow;
    if (deleteBlocks.isVisible())
    {
        // The delete button takes the right end of the row; the tiles share what remains, less a
        // gap of 4.
        const int w = std::min(actionWidth(deleteBlocks.getButtonText()), row.getWidth());
        deleteBlocks.setBounds(row.getRight() - w, row.getY() + 3, w, row.getHeight() - 6);
        row.setWidth(row.getWidth() - w - 4);
    }
    std::vector<juce::TextButton*> chips;
    for (auto* t : variantTiles)
        if (t->isVisible()) chips.push_back(t);
    if (more.isVisible()) chips.push_back(&more);
    if (chips.empty())
    {
        variantTrack = {};
        return;
    }
    const int n = int(chips.size());
    int textSum = 0;
    for (auto* c : chips)
        textSum += textWidth(c->getButtonText());
    // Spreads the spare width as padding, kept between 8 and 24. In a 1000 wide row, 10 chips with
    // 860 of text get (1000 - 20 - 860 - 4) / 10, which is 11; 5 chips with 200 of text would get
    // 157 and are held to 24.
    const int pad = std::clamp((row.getWidth() - 2 * n - textSum - 4) / n, 8, 24);
    int x = row.getX() + 3;
    for (auto* c : chips)
    {
        // A chip is also cut to the room left before the margin. That room can turn negative,
        // hence the floor of 0 when the bounds are set.
        const int w = std::min(std::clamp(textWidth(c->getButtonText()) + pad, 44, 120),
                               row.getRight() - 3 - x);
        c->setBounds(x, row.getY() + 3, std::max(w, 0), row.getHeight() - 6);
        x += w + 2;
    }
    // x already stands one gap past the last chip, so this ends the track 1 pixel beyond that
    // chip's right edge, but not beyond the row.
    variantTrack = row.withRight(std::min(x - 2 + 1, row.getRight()));
}

// Shows the slot at once instead of waiting for a tick. The follower is told of the choice
// together with the current process count, and followProcessorSlot() later asks it, with a newer
// count, which slot to show.
void KavelEditor::selectSlotFromEditor(int slot)
{
    processor.selectSlot(slot);
    slotFollower.chose(slot, processor.engine(0).processCount());
    showSlot(slot);
    keepPace(movingTickMs);
}

// Starting a JUCE timer again restarts its countdown. Without the comparison, repeated calls with
// the same interval would keep pushing the next tick back.
void KavelEditor::keepPace(int interval)
{
    if (getTimerInterval() != interval) startTimer(interval);
}

// The grid and shownSlot are set before the refreshes, which read the grid's selection and
// slotPattern(). An index outside the bank is clamped to the nearest slot.
void KavelEditor::showSlot(int slot)
{
    slot = std::clamp(slot, 0, kavel::PatternBank::numSlots - 1);
    if (slot != grid.getSlot()) grid.setSlot(slot);
    shownSlot = slot;
    line.setSlot(slot);
    // The toggles are set without notification because a notified change would fire onClick and
    // lead back into selectSlotFromEditor().
    for (int i = 0; i < slotButtons.size(); ++i)
        slotButtons[i]->setToggleState(i == slot, juce::dontSendNotification);
    refreshToolToggles();
    refreshVariants();
    refreshPatternControls();
    revealPattern(slotPattern());
    contentComponent.repaint();
}

// No button lights up when the tool holds a mode that is not in toolModes.
void KavelEditor::refreshToolToggles()
{
    for (int i = 0; i < toolButtons.size(); ++i)
        toolButtons[i]->setToggleState(toolModes[std::size_t(i)] == tool.mode,
                                       juce::dontSendNotification);
}

// With blocks selected, the first one speaks for the whole selection; otherwise the tool does.
Mode KavelEditor::shownMode() const
{
    const auto selected = grid.getSelectedBlocks();
    if (!selected.empty()) return grid.shownPattern().blocks[std::size_t(selected.front())].mode;
    return tool.mode;
}

// Chooses its source by the same rule as shownMode(), so that the pair belongs together. The tool
// keeps one variant per mode, which is why switching tools brings back the choice last made for
// each.
int KavelEditor::currentVariant() const
{
    const auto selected = grid.getSelectedBlocks();
    if (!selected.empty()) return grid.shownPattern().blocks[std::size_t(selected.front())].variant;
    return tool.variants[std::size_t(tool.mode)];
}

// A name the user saved the pattern under wins over the generated description. The library is
// searched as last loaded, so callers reload it first when the name must be current.
juce::String KavelEditor::patternName(const kavel::Pattern& pattern)
{
    const juce::String saved = library.findPatternName(pattern);
    return saved.isNotEmpty() ? saved : fromUtf8(kavel::describePattern(pattern));
}

void KavelEditor::refreshPatternControls()
{
    // Reloaded once up front, since the name lookups below, one for the menu button and one per
    // slot, use the loaded entries.
    library.reload();
    const auto& p = slotPattern();
    patternMenuButton.setButtonText(patternName(p));
    lengthMenuButton.setButtonText(kavel::lengthLabel(p.length));
    presets.setCurrent(p);
    for (int i = 0; i < slotButtons.size(); ++i)
        slotButtons[i]->setTooltip(patternName(processor.bank()[i]));
}

// The mode is set before the selection is cleared. An empty selection leaves the tool untouched in
// selectionChanged(), so the new mode survives that callback.
void KavelEditor::chooseTool(Mode mode)
{
    tool.mode = mode;
    if (!grid.getSelectedBlocks().empty()) grid.setSelection(-1, -1, 0);
    refreshToolToggles();
    refreshVariants();
    contentComponent.repaint();
}

// The first selected block is passed to followBlock() with the tool before the refreshes, because
// the toggles read the tool's mode. When the selection becomes empty the tool stays as it was.
void KavelEditor::selectionChanged()
{
    const auto selected = grid.getSelectedBlocks();
    if (!selected.empty())
        followBlock(tool, grid.shownPattern().blocks[std::size_t(selected.front())]);
    refreshToolToggles();
    refreshVariants();
    contentComponent.repaint();
}

// Decides which variants get a tile. As many as fit are taken from the start, the current one is
// then made sure of, and the "more" button appears when some are left out.
void KavelEditor::refreshVariants()
{
    const Mode m = shownMode();
    const int current = currentVariant();
    const bool selection = !grid.getSelectedBlocks().empty();
    const int count = kavel::numVariants(m);
    // The row is 1000 wide with margins of 3 at both ends, and the last tile's gap of 2 is counted
    // but not needed, hence 996. A visible delete button costs its text plus 22 of padding and a
    // gap of 4.
    const int available = 996 - (selection ? textWidth(deleteBlocks.getButtonText()) + 26 : 0);
    const int moreWidth = tileWidth(more.getButtonText());

    std::vector<int> shown;
    int used = 0;
    for (int v = 0; v < count; ++v)
    {
        const int w = tileWidth(kavel::variantLabel(m, v));
        // Room for the "more" button is held back except for the last variant. With tiles of 90
        // and a button of 60, 11 variants all fit, as the last needs only 990 of 996. With 12, the
        // eleventh would need 900 + 90 + 60, so ten tiles are shown beside the button.
        const bool remain = v + 1 < count;
        if (used + w + (remain ? moreWidth : 0) > available) break;
        shown.push_back(v);
        used += w;
    }
    const bool currentValid = current >= 0 && current < count;
    if (currentValid && std::find(shown.begin(), shown.end(), current) == shown.end())
    {
        const int cw = tileWidth(kavel::variantLabel(m, current));
        // Makes room for a current variant that was left out by dropping tiles from the end. In
        // the case of 12 variants of 90, ten tiles plus the current one need 1050, so one is
        // dropped and 960 fits. The list can therefore skip numbers, and a tile's position is not
        // its variant.
        while (!shown.empty() && used + cw + moreWidth > available)
        {
            used -= tileWidth(kavel::variantLabel(m, shown.back()));
            shown.pop_back();
        }
        shown.push_back(current);
    }
    // Must match the labels given below, as a click on tile i picks entry i of this list.
    tileVariants = shown;
    for (int i = 0; i < variantTiles.size(); ++i)
    {
        auto* t = variantTiles[i];
        const bool used_ = i < int(shown.size());
        if (used_)
        {
            const int v = shown[std::size_t(i)];
            t->setButtonText(kavel::variantLabel(m, v));
            t->getProperties().set("mode", int(m));
            t->setToggleState(v == current, juce::dontSendNotification);
        }
        t->setVisible(used_);
    }
    more.setVisible(int(shown.size()) < count);
    more.getProperties().set("mode", int(m));
    // Set before layoutVariants(), which gives up part of the row only when this button is
    // visible.
    deleteBlocks.setVisible(selection);
    layoutVariants();
    contentComponent.repaint(captionRow.getUnion(variantRow));
}

void KavelEditor::pickVariant(int variant)
{
    const Mode m = shownMode();
    // An out-of-range variant is ignored before it can be stored in the tool or written into
    // blocks.
    if (variant < 0 || variant >= kavel::numVariants(m)) return;
    // Remembered for the mode even when blocks are selected, so the tool and the edited blocks
    // agree.
    tool.variants[std::size_t(m)] = variant;
    const auto selected = grid.getSelectedBlocks();
    if (!selected.empty())
    {
        // Edits a copy, and the processor gets a new pattern only if applyVariant() reports that
        // something was done.
        kavel::Pattern copy = slotPattern();
        if (applyVariant(copy, selected, m, variant)) processor.setPattern(shownSlot, copy, true);
    }
    refreshVariants();
}

// A notice takes precedence over the usual text. Otherwise the caption tells a new block from
// selected ones: with three blocks selected and a repeat first, it reads "3 selected," followed by
// the mode's label and "slice".
juce::String KavelEditor::captionText() const
{
    if (notice.isNotEmpty()) return notice;
    const auto selected = grid.getSelectedBlocks();
    const Mode m = shownMode();
    const juce::String label = juce::String(kavel::modeLabel(m)).toLowerCase();
    const juce::String caption = variantCaption(m).toLowerCase();
    if (selected.empty() && tool.mode == Mode::normal)
        return "Erase: drag across steps to clear them";
    if (selected.empty()) return "New " + label + ": " + caption;
    if (selected.size() == 1) return "Selected " + label + ": " + caption;
    return juce::String(int(selected.size())) + " selected, " + label + ": " + caption;
}

// A newer notice replaces the one showing and gets the full display time. timerCallback() clears
// it once that time has passed.
void KavelEditor::showNotice(const juce::String& text)
{
    notice = text;
    noticeUntil = juce::Time::getMillisecondCounter() + noticeMs;
    contentComponent.repaint(captionRow);
    keepPace(watchingTickMs); // so that the timer takes it down in time
}

void KavelEditor::deleteSavedPattern(const juce::String& name, const juce::String& text)
{
    if (!library.removeEntry("patterns", name, text))
    {
        // Nothing removed: either another instance changed or removed that
        // entry meanwhile (the list now shows what the file holds), or the
        // file could not be locked or written, and the pattern is still there.
        const bool stillThere = std::any_of(library.patterns.begin(), library.patterns.end(),
                                            [&](const UserLibrary::Entry& e)
                                            { return e.name == name && e.text == text; });
        // Name and text both have to match, so an entry of the same name that now holds another
        // pattern does not count and brings up no message.
        if (stillThere)
            showNotice(juce::String::fromUTF8("Couldn't delete \xe2\x80\x9c") + name +
                       juce::String::fromUTF8("\xe2\x80\x9d: the library file is busy or can't be "
                                              "written."));
    }
}

// Paints only what lies behind and between the widgets; JUCE draws the child components on top
// afterwards. Rectangles computed by the layout are reused here, so the panels follow the buttons.
void KavelEditor::paintContent(juce::Graphics& g)
{
    const auto& pal = KavelTheme::palette();
    g.fillAll(pal.bg);
    g.setColour(pal.panel);
    g.fillRect(0, 0, contentWidth, headerHeight);
    g.setColour(pal.edge);
    g.fillRect(0, headerHeight - 1, contentWidth, 1);
    if (wordmark)
        wordmark->drawWithin(g, {20.0f, 10.0f, 196.0f, 36.0f},
                             juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid,
                             1.0f);

    KavelTheme::drawPanel(g, sideArea.toFloat(), pal.panel, 8.0f);
    const juce::Rectangle<int> caption(sideArea.getX() + 12, sideArea.getY() + 8,
                                       sideArea.getWidth() - 24, 16);
    KavelTheme::drawCaption(g, caption, "Presets", juce::Justification::centredLeft);
    const int count = int(presets.getItems().size());
    KavelTheme::drawCaption(g, caption,
                            juce::String(count) + (count == 1 ? " pattern" : " patterns"),
                            juce::Justification::centredRight);
    g.setColour(pal.edge);
    // The divider hangs on the save button's top edge, so it moves along if the button does.
    g.fillRect(sideArea.getX() + 8, savePattern.getY() - 3, sideArea.getWidth() - 16, 1);

    KavelTheme::drawTrack(g, slotTrack.toFloat(), true);
    g.setColour(pal.panel);
    g.fillRoundedRectangle(toolRow.toFloat(), 8.0f);
    g.setColour(pal.edge);
    g.drawRoundedRectangle(toolRow.toFloat().reduced(0.5f), 8.0f, 1.0f);
    // Empty when layoutVariants() found no chip to show, and then there is no track to draw.
    if (!variantTrack.isEmpty()) KavelTheme::drawTrack(g, variantTrack.toFloat(), false);
    KavelTheme::drawCaption(g, captionRow, captionText(), juce::Justification::centredLeft);
}

// The callback does not say what changed, and JUCE may merge several change messages into one
// call, so whatever depends on the patterns is refreshed.
void KavelEditor::changeListenerCallback(juce::ChangeBroadcaster*)
{
    grid.setSelection(grid.selectionStart(), grid.selectionEnd(), grid.selectionLanes());
    grid.repaint();
    line.repaint();
    refreshVariants();
    refreshPatternControls();
    refreshUndoRedo();
    contentComponent.repaint();
}

void KavelEditor::followProcessorSlot()
{
    // An empty result means the slot on screen stays, which spares a full refresh on most ticks.
    if (const auto slot = slotFollower.follow(processor.shownSlotNow(),
                                              processor.engine(0).processCount(), shownSlot))
        showSlot(*slot);
}

// Follows the slot first, because the playhead is read for shownSlot and the length of its
// pattern. At the end it picks its own pace: the moving interval while the playhead shows or the
// follower is holding, the watching one if a new audio block was seen on this tick or the one
// before, and the resting one otherwise.
void KavelEditor::timerCallback()
{
    followProcessorSlot();
    const auto& engine = processor.engine(0);
    const int count = engine.processCount();
    // Tests for a different count, not a larger one, so a counter that starts over still counts as
    // running audio.
    staleTicks = count != lastProcessCount ? 0 : staleTicks + 1;
    lastProcessCount = count;
    PlayheadReading reading;
    // When the audio is stale, the reading keeps its default values and those are passed to the
    // grid and the line.
    if (staleTicks < staleLimit) reading = readPlayhead(engine, shownSlot, slotPattern().beats());
    grid.setPlayhead(reading.beats, reading.show);
    line.setPlayhead(reading.beats, reading.show);
    refreshUndoRedo();
    if (notice.isNotEmpty() && juce::Time::getMillisecondCounter() >= noticeUntil)
    {
        notice.clear();
        contentComponent.repaint(captionRow);
    }
    // The tooltip window goes once the pointer has left or rested a while
    // (it comes back when the pointer moves over the editor again).
    if (tooltips != nullptr &&
        (!isMouseOverOrDragging(true) ||
         juce::Time::getMillisecondCounter() - pointerMovedAt > tooltipLingerMs))
        tooltips.reset();
    // Only the audio thread moves the slot besides the editor: without audio
    // blocks the timer merely waits for them to start again.
    if (reading.show || slotFollower.holding())
        keepPace(movingTickMs);
    else
        keepPace(staleTicks < 2 ? watchingTickMs : restingTickMs);
}

void KavelEditor::refreshUndoRedo()
{
    undo.setEnabled(processor.undoManager().canUndo());
    redo.setEnabled(processor.undoManager().canRedo());
}

// Fills the list with one category. Entries whose text does not parse are left out, so the count
// in the panel covers only patterns that can be loaded. The items go in before the current pattern
// is marked and scrolled to, since both work on the list just set.
void KavelEditor::showCategory(const juce::String& category)
{
    library.reload();
    std::vector<PresetList::Item> items;
    if (category == myPatterns)
    {
        for (const auto& entry : library.patterns)
            if (auto p = kavel::Pattern::fromText(entry.text.toStdString()))
                items.push_back({entry.name, std::move(*p)});
    }
    else
    {
        for (const auto& entry : kavel::factoryPatterns())
            if (category == entry.category)
                if (auto p = kavel::Pattern::fromText(entry.text))
                    items.push_back({fromUtf8(entry.name), std::move(*p)});
    }
    shownCategory = category;
    categoryMenuButton.setButtonText(category);
    presets.setItems(std::move(items), "Patterns you save show here, in every project. Press Save "
                                       "pattern to keep the one you're on.");
    presets.setCurrent(slotPattern());
    presets.scrollToCurrent();
    contentComponent.repaint(sideArea);
}

// Picks the list to browse for a pattern: the one on screen if it holds it, then the user's own,
// then the first factory category with a match. A pattern found nowhere leaves the list alone,
// unless none has been shown yet; then the saved patterns come up, or the first factory category
// if there are none.
void KavelEditor::revealPattern(const kavel::Pattern& pattern)
{
    // The list being browsed keeps showing when it holds the pattern, so a
    // pattern in two lists does not pull the view from one to the other.
    const auto& items = presets.getItems();
    const bool shownHolds =
        shownCategory.isNotEmpty() &&
        std::any_of(items.begin(), items.end(),
                    [&](const PresetList::Item& i) { return i.pattern == pattern; });
    juce::String holder;
    if (shownHolds)
        holder = shownCategory;
    else
    {
        library.reload();
        if (library.findPatternName(pattern).isNotEmpty())
            holder = myPatterns;
        else
            for (const auto& entry : kavel::factoryPatterns())
            {
                // An entry without a category appears in no list. Accepting it would end the
                // search with no holder, although a later entry might match under a real category.
                if (*entry.category == 0) continue;
                if (auto p = kavel::Pattern::fromText(entry.text); p && *p == pattern)
                {
                    holder = fromUtf8(entry.category);
                    break;
                }
            }
    }
    if (holder.isNotEmpty() && holder != shownCategory)
        showCategory(holder);
    else if (holder.isEmpty() && shownCategory.isEmpty())
        showCategory(!library.patterns.empty() ? myPatterns
                                               : fromUtf8(kavel::factoryCategories().front()));
    // showCategory() marks the slot's pattern; this marks the one passed in, and also covers the
    // case where the list was not switched.
    presets.setCurrent(pattern);
    presets.scrollToCurrent();
}

// Puts all patterns in one sequence for the previous and next buttons: the saved ones first, then
// the factory ones grouped in the order of the categories. It is built anew for each step, so an
// index kept from an earlier call may now point at something else or past the end.
std::vector<KavelEditor::StepEntry> KavelEditor::stepList()
{
    library.reload();
    std::vector<StepEntry> list;
    for (const auto& entry : library.patterns)
        if (auto p = kavel::Pattern::fromText(entry.text.toStdString()))
            list.push_back({std::move(*p), myPatterns});
    for (const char* category : kavel::factoryCategories())
        for (const auto& entry : kavel::factoryPatterns())
            if (std::string_view(entry.category) == category)
                if (auto p = kavel::Pattern::fromText(entry.text))
                    list.push_back({std::move(*p), fromUtf8(category)});
    return list;
}

// Finds the shown pattern in the sequence and moves one entry on, wrapping at both ends.
void KavelEditor::stepPattern(int direction)
{
    const auto list = stepList();
    const int n = int(list.size());
    if (n == 0) return;
    const auto& shown = slotPattern();
    // Where the shown pattern sits: the entry last stepped to when it still
    // holds it, else one in the category being browsed, else the first.
    int at = -1;
    // Trying the last index first keeps duplicates from trapping the user. In the sequence A, B,
    // A, C, a step forward from the second A would otherwise find the first A and go back to B.
    if (steppedIndex >= 0 && steppedIndex < n && list[std::size_t(steppedIndex)].pattern == shown)
        at = steppedIndex;
    // The first pass accepts only matches in the browsed category, the second takes a match in
    // any.
    for (int pass = 0; pass < 2 && at < 0; ++pass)
        for (int i = 0; i < n; ++i)
            if (list[std::size_t(i)].pattern == shown &&
                (pass == 1 || list[std::size_t(i)].category == shownCategory))
            {
                at = i;
                break;
            }
    // A pattern that is not in the list, such as an edited one, continues from the last entry
    // stepped to. If the list has shrunk from 10 to 6, index 9 is first brought down to 5. With no
    // step taken yet, forward starts at the first entry and backward at the last.
    int target;
    if (at >= 0)
        target = at + direction;
    else if (steppedIndex < 0)
        target = direction > 0 ? 0 : n - 1;
    else
        target = std::min(steppedIndex, n - 1) + direction;
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With 6 entries, -1 becomes 5 and 6 becomes 0.
    target = ((target % n) + n) % n;
    steppedIndex = target;
    const kavel::Pattern pattern = list[std::size_t(target)].pattern;
    // Browse the list the entry came from.
    if (list[std::size_t(target)].category != shownCategory)
        showCategory(list[std::size_t(target)].category);
    // The category was switched beforehand, so revealPattern() finds the pattern in the list on
    // screen and stays there, even if another list holds it too. It then moves the mark, which
    // showCategory() had put on the slot's former pattern.
    processor.setPattern(shownSlot, pattern, true);
    revealPattern(pattern);
}

void KavelEditor::loadPattern(const kavel::Pattern& pattern)
{
    processor.setPattern(shownSlot, pattern, true);
    revealPattern(pattern);
}

void KavelEditor::askToSavePattern()
{
    library.reload();
    // What is saved is the pattern as it is now: the slot shown may change
    // (MIDI, the chain) while the prompt is open.
    const kavel::Pattern pattern = slotPattern();
    // Proposing the name the pattern already has makes a second save replace that entry instead of
    // adding a copy; otherwise an unused name is offered.
    juce::String proposed = library.findPatternName(pattern);
    if (proposed.isEmpty()) proposed = library.freePatternName("My pattern");
    // The prompt's callback runs later, so it holds a pointer that turns null if the editor is
    // gone, and its own copy of the pattern.
    juce::Component::SafePointer<KavelEditor> safe(this);
    prompt.open("Save pattern",
                "It shows under My patterns in the pattern menu, in every project. Saving over a "
                "name replaces it.",
                proposed,
                [safe, pattern](const juce::String& name) -> juce::String
                {
                    if (safe == nullptr) return {};
                    return safe->savePatternAs(name, pattern);
                });
}

// The result is the error text for the prompt: empty after a successful save, a message otherwise.
// Success also switches the list to the user's own patterns, where the new entry appears. The
// pattern names are refreshed in both cases, since the saved name replaces the generated one.
juce::String KavelEditor::savePatternAs(const juce::String& name, const kavel::Pattern& pattern)
{
    const bool saved = library.savePattern(name, pattern, {});
    if (saved) showCategory(myPatterns);
    refreshPatternControls();
    contentComponent.repaint();
    return saved ? juce::String()
                 : juce::String("Couldn't save: the library file can't be written.");
}
