#pragma once

// The user's library "user_presets.json": saved patterns, blocks, block
// categories, gates, curves and repeat rhythms, shared by every plug-in
// instance on the machine. Each editor holds its own object; objects stay in
// step by reloading the file before every change. Saving processes take turns
// through a lock file beside the library, so concurrent saves lose nothing.

#include "ui/model/Pattern.h"
#include "user/UserFiles.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

class UserLibrary
{
public:
    struct Entry
    {
        juce::String name;
        juce::String text;
        juce::String category; // empty when none is given

        bool operator==(const Entry&) const = default;
    };
    using List = std::vector<Entry>;

    static constexpr int maxNameLength = 40;

    juce::File file;
    List patterns;  // pattern text
    List blocks;    // snippet text
    List blockcats; // "#rrggbb" colours
    List gates;     // pattern text
    List curves;    // curve text
    List rhythms;   // rhythm text, also the name

    explicit UserLibrary(juce::File libraryFile = defaultFile());

    // "user_presets.json" in the "orvoKavel" folder under the XDG configuration folder.
    static juce::File defaultFile();

    // Reads the file again; a missing or corrupt file reads as an empty
    // library, invalid entries are skipped.
    void reload();

    // True when the file is no longer the version last read or written
    // here: another process (or another instance) has changed it.
    bool changedOnDisk() const { return userfiles::stampOf(file) != loadedStamp; }

    // Writes the whole library atomically. A corrupt or unreadable file in
    // the way is first moved aside ("<name>.corrupt-<time>") so that it can be
    // recovered. Returns false when nothing could be written.
    bool save() const;

    // Adds or replaces (ignoring case) one entry; false only for an empty name.
    static bool put(List& list, const juce::String& name, const juce::String& text,
                    const juce::String& category);
    // Removes the entries with exactly that name.
    static void erase(List& list, const juce::String& name);

    // Reload, put the pattern's canonical text, save; under the file lock.
    bool savePattern(const juce::String& name, const kavel::Pattern& pattern,
                     const juce::String& category);
    // Validated save into the list named by `kind` ("patterns", "gates",
    // "blocks", "blockcats", "curves", "rhythms"); under the file lock.
    bool saveEntry(const juce::String& kind, const juce::String& name, const juce::String& text,
                   const juce::String& category);
    // Reload, erase `name` from the list named by `kind`, save; under the file lock.
    // With `onlyText`, only entries of that name whose text is still that text
    // go: an entry another instance replaced meanwhile is kept.
    bool removeEntry(const juce::String& kind, const juce::String& name,
                     const std::optional<juce::String>& onlyText = std::nullopt);

    // The first of "<stem> 1", "<stem> 2", ... that names no saved pattern
    // (compared ignoring case, as saving does).
    juce::String freePatternName(const juce::String& stem) const;

    // The name of the first saved pattern equal to `pattern`; empty if none.
    juce::String findPatternName(const kavel::Pattern& pattern) const;

    static bool isColour(const juce::String& text);
    static bool isRhythm(const juce::String& text);

    // The list for a kind, or nullptr for an unknown kind.
    List* listFor(const juce::String& kind);

private:
    userfiles::FileStamp loadedStamp;

    // Runs reload, `change` and save while holding the library's lock file.
    template <typename Change> bool changeLocked(Change change);
};
