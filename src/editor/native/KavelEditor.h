#pragma once

// The native editor: one slot's pattern in the grid, the slot buttons, the
// tools and their variants, the preset list, pattern stepping and menus, Mix
// and Smooth, and the settings panel. It edits nothing itself: every change
// goes through the processor's undoable setPattern, and it redraws when the
// processor reports a change.

#include "editor/native/KavelLookAndFeel.h"
#include "editor/native/NamePrompt.h"
#include "editor/native/PaintTool.h"
#include "editor/native/PatternGrid.h"
#include "editor/native/PresetList.h"
#include "editor/native/SettingsPanel.h"
#include "editor/native/SlotFollower.h"
#include "editor/native/TimeLine.h"
#include "user/UserLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class KavelProcessor;

class KavelEditor : public juce::AudioProcessorEditor,
                    private juce::ChangeListener,
                    private juce::Timer
{
public:
    static constexpr int contentWidth = 1040, contentHeight = 540;
    // The timer's pace: the display's while the playhead moves or the
    // editor's slot choice waits for the audio thread; a few times a second
    // while audio runs with the host stopped (MIDI, automation or the chain
    // may move the slot); rarely when no audio runs at all.
    static constexpr int movingTickMs = 33, watchingTickMs = 100, restingTickMs = 500;
    // The tooltip window stays this long after the pointer last moved over
    // the editor (a tip shows after 600 ms and stays until then).
    static constexpr juce::uint32 tooltipLingerMs = 8000;
    static const juce::String myPatterns;

    explicit KavelEditor(KavelProcessor& processor);
    ~KavelEditor() override;

    // A menu and what its result does. The result handler holds only a safe
    // pointer to the editor and the data the menu was built from, so it can
    // run after the menu's items went stale or the editor went away.
    struct Menu
    {
        juce::PopupMenu menu;
        std::function<void(int)> onResult;
    };
    Menu patternMenu();
    Menu lengthMenu();
    Menu categoryMenu();
    Menu variantMenu();
    Menu presetMenu(const PresetList::Item& item);

    void showSlot(int slot);
    int getShownSlot() const { return shownSlot; }
    kavel::Mode shownMode() const;
    void showCategory(const juce::String& category);
    const juce::String& getShownCategory() const { return shownCategory; }
    void revealPattern(const kavel::Pattern& pattern);
    void stepPattern(int direction);
    void pickVariant(int variant);
    void chooseTool(kavel::Mode mode);
    void askToSavePattern();
    // Stores `pattern` under `name`; the error to show, empty on success.
    juce::String savePatternAs(const juce::String& name, const kavel::Pattern& pattern);
    void applyScale();
    // The caption row's text (before it is drawn in upper case): a notice
    // while one shows, else what the tool or the selection does.
    juce::String captionText() const;
    // Shows `text` in the caption row for a few seconds (a failed library change).
    void showNotice(const juce::String& text);
    // Removes a saved pattern as the menus recorded it, and says so in the
    // caption row when the library file could not be changed.
    void deleteSavedPattern(const juce::String& name, const juce::String& text);
    juce::String patternName(const kavel::Pattern& pattern);

    // For tests: the widgets and components.
    juce::Component& content() { return contentComponent; }
    PatternGrid& patternGrid() { return grid; }
    TimeLine& timeLine() { return line; }
    PresetList& presetList() { return presets; }
    SettingsPanel& settingsPanel() { return settingsView; }
    NamePrompt& namePrompt() { return prompt; }
    PaintTool& paintTool() { return tool; }
    juce::TextButton& slotButton(int i) { return *slotButtons[i]; }
    juce::TextButton& toolButton(int i) { return *toolButtons[i]; }
    int tilePoolSize() const { return variantTiles.size(); }
    juce::TextButton& tile(int i) { return *variantTiles[i]; }
    juce::TextButton& patternButton() { return patternMenuButton; }
    juce::TextButton& lengthButton() { return lengthMenuButton; }
    juce::TextButton& categoryButton() { return categoryMenuButton; }
    juce::TextButton& moreButton() { return more; }
    juce::TextButton& deleteButton() { return deleteBlocks; }
    juce::TextButton& previousButton() { return previous; }
    juce::TextButton& nextButton() { return next; }
    juce::TextButton& savePatternButton() { return savePattern; }
    juce::TextButton& undoButton() { return undo; }
    juce::TextButton& redoButton() { return redo; }
    juce::TextButton& settingsButton() { return settingsToggle; }
    juce::Slider& mixSlider() { return mix; }
    juce::Slider& smoothSlider() { return smooth; }
    void tick() { timerCallback(); }
    juce::TooltipWindow* tooltipWindow() { return tooltips.get(); }
    int tickInterval() const { return getTimerInterval(); }

    // Where clipboard text goes and comes from (tests replace these).
    std::function<void(const juce::String&)> copyText;
    std::function<juce::String()> pasteText;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseMove(const juce::MouseEvent&) override;

private:
    class Content : public juce::Component
    {
    public:
        explicit Content(KavelEditor& e) : editor(e) {}
        void paint(juce::Graphics& g) override { editor.paintContent(g); }

    private:
        KavelEditor& editor;
    };

    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void followProcessorSlot();
    void selectSlotFromEditor(int slot);
    void keepPace(int interval);
    void refreshUndoRedo();
    void paintContent(juce::Graphics& g);
    void layoutContent();
    void layoutVariants();
    void refreshVariants();
    void refreshPatternControls();
    void refreshToolToggles();
    void selectionChanged();
    void loadPattern(const kavel::Pattern& pattern);
    void showMenu(Menu m, juce::Component& under);
    int currentVariant() const;
    const kavel::Pattern& slotPattern() const;

    struct StepEntry
    {
        kavel::Pattern pattern;
        juce::String category;
    };
    std::vector<StepEntry> stepList();

    KavelProcessor& processor;
    KavelTheme::LookAndFeel lookAndFeel;
    Content contentComponent{*this};
    // Only while the pointer is over the editor and has moved lately: the
    // window polls the mouse several times a second for as long as it exists.
    std::unique_ptr<juce::TooltipWindow> tooltips;
    juce::uint32 pointerMovedAt = 0;
    juce::String notice;
    juce::uint32 noticeUntil = 0;
    static constexpr juce::uint32 noticeMs = 6000;
    PaintTool tool;
    PatternGrid grid;
    TimeLine line;

    int shownSlot = 0;
    int lastProcessCount = -1;
    int staleTicks = 0;
    int steppedIndex = -1;
    SlotFollower slotFollower;

    juce::OwnedArray<juce::TextButton> slotButtons, toolButtons, variantTiles;
    std::vector<int> tileVariants;
    juce::TextButton previous, next, patternMenuButton, lengthMenuButton, undo, redo,
        categoryMenuButton, savePattern{"Save pattern"}, deleteBlocks{"Delete"}, more{"More"},
        settingsToggle;
    juce::Slider mix, smooth;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> mixAttachment,
        smoothAttachment;

    PresetList presets;
    SettingsPanel settingsView;
    NamePrompt prompt;
    juce::String shownCategory;
    UserLibrary library;
    std::unique_ptr<juce::Drawable> wordmark;

    juce::Rectangle<int> sideArea, slotTrack, toolRow, captionRow, variantRow, variantTrack;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KavelEditor)
};
