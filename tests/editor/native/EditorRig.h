#pragma once

// A processor with a native editor on it, a clean library and settings, and
// helpers to read and run the editor's menus as the framework would.

#include "editor/native/KavelEditor.h"
#include "plugin/KavelProcessor.h"
#include "plugin/ProductConfig.h"
#include "update/UpdateCheck.h"
#include "user/Settings.h"
#include "user/UserLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace native_test
{

struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

// Every item of the menu and its submenus, in order, headers and separators left out.
inline std::vector<MenuEntry> entriesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> out;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator || item.isSectionHeader || item.subMenu != nullptr) continue;
        out.push_back({item.itemID, item.text, item.isEnabled, item.isTicked});
    }
    return out;
}

inline std::vector<juce::String> headersOf(const juce::PopupMenu& menu)
{
    std::vector<juce::String> out;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().isSectionHeader) out.push_back(it.getItem().text);
    return out;
}

// The id of the first item with that text; 0 when there is none.
inline int idOf(const juce::PopupMenu& menu, const juce::String& text, int from = 0)
{
    for (const auto& e : entriesOf(menu))
        if (e.text == text && e.id >= from) return e.id;
    return 0;
}

struct EditorRig
{
    explicit EditorRig(float scale = 1.0f)
    {
        UserLibrary::defaultFile().deleteRecursively();
        // No update result from an earlier test: the status starts unchecked.
        UpdateCheck::cacheFile(kavelProductConfig()).deleteFile();
        settings().scale = scale;
        processor = std::make_unique<KavelProcessor>();
        open();
    }
    ~EditorRig()
    {
        editor.reset();
        processor.reset();
        UserLibrary::defaultFile().deleteRecursively();
        UpdateCheck::cacheFile(kavelProductConfig()).deleteFile();
        settings().scale = 1.0f;
    }
    void open()
    {
        editor = std::make_unique<KavelEditor>(*processor);
        editor->copyText = [this](const juce::String& t) { clipboard = t; };
        editor->pasteText = [this] { return clipboard; };
    }
    const kavel::Pattern& shown() const { return processor->bank()[editor->getShownSlot()]; }

    std::unique_ptr<KavelProcessor> processor;
    std::unique_ptr<KavelEditor> editor;
    juce::String clipboard;
};

inline kavel::Pattern patternOf(const char* text)
{
    return *kavel::Pattern::fromText(text);
}

} // namespace native_test
