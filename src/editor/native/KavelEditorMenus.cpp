// The editor's popup menus. Each is built with what it needs recorded in its
// result handler; the handler holds a safe pointer to the editor and does
// nothing for a dismissed menu (result 0) or a closed editor.

#include "editor/PatternClipboard.h"
#include "editor/native/KavelEditor.h"
#include "plugin/KavelProcessor.h"
#include "ui/model/Catalogue.h"

using kavel::Mode;

namespace
{
// Saved pattern j uses 10000 + j to load and 20000 + j to delete, so the fourth one answers to
// 10003 and 20003. The ranges stay apart for up to 10000 saved patterns; the single commands sit
// above both.
enum PatternMenuId
{
    savedBase = 10000,
    deleteBase = 20000,
    saveId = 30001,
    copyId = 30002,
    pasteId = 30003,
    clearId = 30004
};

juce::String fromUtf8(const std::string& s)
{
    return juce::String::fromUTF8(s.c_str());
}
} // namespace

// Returns before anything is picked. The handler later gets the chosen id, or 0 when the menu is
// dismissed, and by then the pattern, the tool or the library may have changed.
void KavelEditor::showMenu(Menu m, juce::Component& under)
{
    m.menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(&under).withMinimumWidth(under.getWidth()),
        m.onResult);
}

KavelEditor::Menu KavelEditor::patternMenu()
{
    library.reload();
    // A copy, so "Copy pattern" gives the pattern as it was when the menu opened, whatever happens
    // to the slot meanwhile.
    const kavel::Pattern shown = slotPattern();
    // The saved patterns as they are now; the handler works from these
    // names and texts, never from positions in a list that may change.
    const UserLibrary::List saved = library.patterns;

    juce::PopupMenu menu;
    menu.addItem(saveId, juce::String::fromUTF8("Save this pattern\xe2\x80\xa6"));
    // The placeholder is disabled, and its id of -1 matches no branch of the handler.
    if (saved.empty())
        menu.addItem(-1, "My patterns (none saved yet)", false);
    else
    {
        juce::PopupMenu mine, deletion;
        for (int j = 0; j < int(saved.size()); ++j)
        {
            const auto& entry = saved[std::size_t(j)];
            // An entry whose text does not parse is still listed, without a tick, so that it can
            // be deleted. Picking it loads nothing.
            const auto p = kavel::Pattern::fromText(entry.text.toStdString());
            mine.addItem(savedBase + j, entry.name, true, p && *p == shown);
            deletion.addItem(deleteBase + j, entry.name);
        }
        mine.addSeparator();
        mine.addSubMenu("Delete a saved pattern", deletion);
        menu.addSubMenu("My patterns", mine);
    }
    menu.addSeparator();
    menu.addItem(copyId, "Copy pattern");
    // Only the prefix is tested here. The handler fetches the clipboard again and parses it in
    // full, so an enabled item can still end in no pattern to load.
    menu.addItem(pasteId, "Paste pattern",
                 patternclipboard::hasPrefix(pasteText ? pasteText() : ""));
    menu.addItem(clearId, "Clear pattern", shown.blockCount > 0);

    juce::Component::SafePointer<KavelEditor> safe(this);
    return {menu, [safe, saved, shown](int result)
            {
                auto* editor = safe.getComponent();
                if (editor == nullptr || result == 0) return;
                // Stays empty unless a branch yields a pattern; the code after the branches then
                // decides between loading and just refreshing.
                std::optional<kavel::Pattern> load;
                const int n = int(saved.size());
                if (result == saveId)
                {
                    editor->askToSavePattern();
                    return;
                }
                // The bound is the size of the recorded list: with three saved patterns, 10000 to
                // 10002 load saved[0] to saved[2].
                if (result >= savedBase && result < savedBase + n)
                    load = kavel::Pattern::fromText(
                        saved[std::size_t(result - savedBase)].text.toStdString());
                else if (result >= deleteBase && result < deleteBase + n)
                {
                    const auto& entry = saved[std::size_t(result - deleteBase)];
                    editor->deleteSavedPattern(entry.name, entry.text);
                }
                else if (result == copyId)
                {
                    if (editor->copyText) editor->copyText(patternclipboard::textOf(shown));
                }
                else if (result == pasteId)
                    load = patternclipboard::read(editor->pasteText ? editor->pasteText() : "");
                else if (result == clearId)
                {
                    // Clear the pattern on screen now: keep its length and curves.
                    kavel::Pattern cleared = editor->slotPattern();
                    // Tested again because the slot may have been emptied or switched while the
                    // menu was open; an empty pattern is not loaded over itself.
                    if (cleared.blockCount > 0)
                    {
                        cleared.blockCount = 0;
                        cleared.blocks = {};
                        cleared.layers.clear();
                        load = cleared;
                    }
                }
                // With nothing to load, the saved list is rebuilt if it is on screen, so a pattern
                // just deleted disappears from it.
                if (load)
                    editor->loadPattern(*load);
                else if (editor->shownCategory == myPatterns)
                    editor->showCategory(myPatterns);
                editor->refreshPatternControls();
                editor->contentComponent.repaint();
            }};
}

KavelEditor::Menu KavelEditor::lengthMenu()
{
    const auto& p = slotPattern();
    // Indexed by the integer value of the length, so a length added to the enum needs its own
    // entry here, in the same order.
    static const char* const steps[] = {" (1/32 steps)", " (1/16 steps)", " (1/8 steps)",
                                        " (1/8 steps)"};
    juce::PopupMenu menu;
    for (int i = 0; i < kavel::numLengths; ++i)
    {
        // Ids start at 1 because 0 means dismissed. A pattern with a nonzero quarterBeats ticks no
        // item, and picking a length resets that field to 0.
        const auto length = kavel::Length(i);
        menu.addItem(i + 1, juce::String(kavel::lengthLabel(length)) + steps[i], true,
                     p.length == length && p.quarterBeats == 0);
    }
    juce::Component::SafePointer<KavelEditor> safe(this);
    return {menu, [safe](int result)
            {
                auto* editor = safe.getComponent();
                if (editor == nullptr || result < 1 || result > kavel::numLengths) return;
                // Starts from the slot's pattern at the time of the pick, so edits made since the
                // menu opened are kept.
                kavel::Pattern copy = editor->slotPattern();
                copy.length = kavel::Length(result - 1);
                copy.quarterBeats = 0;
                editor->processor.setPattern(editor->shownSlot, copy, true);
            }};
}

KavelEditor::Menu KavelEditor::categoryMenu()
{
    library.reload();
    const auto count = library.patterns.size();
    juce::PopupMenu menu;
    // Id 1 is the user's own patterns and factory category j is j + 2, so the handler subtracts 2:
    // result 2 gives the first factory category. The count is shown only when it is above zero.
    menu.addItem(1, count > 0 ? myPatterns + " (" + juce::String(int(count)) + ")" : myPatterns,
                 true, shownCategory == myPatterns);
    menu.addSectionHeader("Factory");
    const auto& categories = kavel::factoryCategories();
    for (int j = 0; j < int(categories.size()); ++j)
        menu.addItem(j + 2, categories[std::size_t(j)], true,
                     shownCategory == categories[std::size_t(j)]);
    juce::Component::SafePointer<KavelEditor> safe(this);
    return {menu, [safe](int result)
            {
                auto* editor = safe.getComponent();
                const auto& all = kavel::factoryCategories();
                if (editor == nullptr || result < 1 || result > int(all.size()) + 1) return;
                editor->showCategory(result == 1 ? myPatterns
                                                 : fromUtf8(all[std::size_t(result - 2)]));
            }};
}

KavelEditor::Menu KavelEditor::variantMenu()
{
    const Mode m = shownMode();
    const int count = kavel::numVariants(m);
    const int current = currentVariant();
    // Groups keep the order in which they first appear. Variants of groups A, B, A are listed as
    // 0, 2, 1, but their ids remain 1, 3, 2, so the result still maps straight to the variant.
    juce::StringArray groups;
    for (int v = 0; v < count; ++v)
        groups.addIfNotAlreadyThere(kavel::variantGroup(m, v));
    juce::PopupMenu menu;
    for (const auto& group : groups)
    {
        if (group.isNotEmpty()) menu.addSectionHeader(group);
        for (int v = 0; v < count; ++v)
            if (group == kavel::variantGroup(m, v))
                menu.addItem(v + 1, kavel::variantLabel(m, v), true, v == current);
    }
    juce::Component::SafePointer<KavelEditor> safe(this);
    return {menu, [safe, m, count](int result)
            {
                auto* editor = safe.getComponent();
                if (editor == nullptr || result < 1 || result > count) return;
                // A variant number has meaning only within its mode, so the pick is dropped if the
                // mode changed while the menu was open.
                if (editor->shownMode() != m) return;
                editor->pickVariant(result - 1);
            }};
}

KavelEditor::Menu KavelEditor::presetMenu(const PresetList::Item& item)
{
    library.reload();
    // The stored text of the entry that matches the item in both name and pattern; deletion needs
    // that text as well as the name. With several matches the last one wins, and with none it
    // stays empty and the item is disabled.
    juce::String text;
    for (const auto& entry : library.patterns)
        if (auto p = kavel::Pattern::fromText(entry.text.toStdString());
            entry.name == item.name && p && *p == item.pattern)
            text = entry.text;
    juce::PopupMenu menu;
    menu.addItem(1,
                 juce::String::fromUTF8("Delete \xe2\x80\x9c") + item.name +
                     juce::String::fromUTF8("\xe2\x80\x9d"),
                 text.isNotEmpty());
    juce::Component::SafePointer<KavelEditor> safe(this);
    const juce::String name = item.name;
    return {menu, [safe, name, text](int result)
            {
                auto* editor = safe.getComponent();
                if (editor == nullptr || result != 1 || text.isEmpty()) return;
                editor->deleteSavedPattern(name, text);
                // Rebuilds the list after the deletion, whose own result is not looked at here.
                editor->showCategory(myPatterns);
                editor->refreshPatternControls();
            }};
}
