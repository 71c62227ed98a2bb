#include "user/UserLibrary.h"

#include "ui/model/Curve.h"
#include "ui/model/Snippet.h"
#include "user/UserFiles.h"

#include <algorithm>
#include <cmath>

namespace
{

// One list's place in the file: its key and the key of each entry's text.
struct ListKeys
{
    const char* kind;    // the kind named by saveEntry
    const char* fileKey; // the array's key in the file
    const char* textKey; // the text's key in each element
};

constexpr ListKeys listKeys[] = {
    {"patterns", "patterns", "pattern"},
    {"blocks", "blocks", "blocks"},
    {"blockcats", "blockCategories", "colour"},
    {"gates", "gates", "gate"},
    {"curves", "curves", "curve"},
    {"rhythms", "rhythms", "rhythm"},
};

std::string utf8(const juce::String& s)
{
    return s.toStdString();
}

// The texts the lists accept on reading; each also gives the canonical form
// that validated saving stores.
std::optional<std::string> canonicalPattern(const juce::String& text)
{
    const auto p = kavel::Pattern::fromText(utf8(text));
    return p ? std::optional<std::string>(p->toText()) : std::nullopt;
}

std::optional<std::string> canonicalSnippet(const juce::String& text, bool needBlocks)
{
    const auto s = kavel::Snippet::fromText(utf8(text));
    if (!s || (needBlocks && s->pattern.blockCount == 0)) return std::nullopt;
    return s->toText();
}

std::optional<std::string> canonicalCurve(const juce::String& text, bool needPoints)
{
    const auto c = kavel::Curve::fromText(utf8(text));
    if (!c || (needPoints && c->count == 0)) return std::nullopt;
    return c->toText();
}

// A saved curve is one the Custom tool draws with: only its points, cycle,
// fine range, glide and Keep pitch count. A tone (which every tag sets on
// reading, and which would be written in place of everything else) and the
// mode or volume shape it was made from are dropped, so that it neither
// turns new blocks into another mode nor loses its glide.
std::optional<std::string> savedCurve(const juce::String& text)
{
    auto c = kavel::Curve::fromText(utf8(text));
    if (!c || c->count == 0) return std::nullopt;
    c->tone = 0;
    c->modeTag = 0;
    c->volumeTag = 0;
    return c->toText();
}

bool validForList(const char* kind, const juce::String& text)
{
    const juce::String k(kind);
    if (k == "patterns" || k == "gates") return canonicalPattern(text).has_value();
    if (k == "blocks") return canonicalSnippet(text, false).has_value();
    if (k == "blockcats") return UserLibrary::isColour(text);
    if (k == "curves") return canonicalCurve(text, false).has_value();
    return UserLibrary::isRhythm(text);
}

juce::String cut(const juce::String& s)
{
    // Trimmed again after the cut, which may end on a space.
    return s.trim().substring(0, UserLibrary::maxNameLength).trimEnd();
}

juce::String fromUtf8(const std::string& s)
{
    return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
}

// Whether the bytes on disk hold a library that reading can make sense of.
// A missing or empty file holds nothing worth keeping.
bool isCorrupt(const juce::File& file)
{
    std::string bytes;
    const auto result = userfiles::readWholeFile(file, bytes);
    if (result == userfiles::ReadResult::missing) return false;
    if (result == userfiles::ReadResult::unreadable) return true;
    if (juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size())).trim().isEmpty())
        return false;
    juce::var root;
    return !userfiles::parseJson(bytes, root) || root.getDynamicObject() == nullptr;
}

// Moves a corrupt library aside under a name that is not taken yet.
bool moveAside(const juce::File& file)
{
    const juce::String stamp = juce::Time::getCurrentTime().formatted("%Y%m%d-%H%M%S");
    for (int n = 0; n < 1000; ++n)
    {
        const juce::File aside =
            file.getSiblingFile(file.getFileName() + ".corrupt-" + stamp +
                                (n == 0 ? juce::String() : "-" + juce::String(n)));
        if (!aside.exists())
            return ::rename(file.getFullPathName().toRawUTF8(),
                            aside.getFullPathName().toRawUTF8()) == 0;
    }
    return false;
}

} // namespace

UserLibrary::UserLibrary(juce::File libraryFile) : file(std::move(libraryFile))
{
    // A writer that died mid-save left its temporary file behind.
    userfiles::removeStaleTemporaries(file);
    reload();
}

juce::File UserLibrary::defaultFile()
{
    return userfiles::productFolder().getChildFile("user_presets.json");
}

UserLibrary::List* UserLibrary::listFor(const juce::String& kind)
{
    List* lists[] = {&patterns, &blocks, &blockcats, &gates, &curves, &rhythms};
    for (size_t i = 0; i < std::size(listKeys); ++i)
        if (kind == listKeys[i].kind) return lists[i];
    return nullptr;
}

void UserLibrary::reload()
{
    // Stamped before reading: a write that lands while reading shows as a change.
    loadedStamp = userfiles::stampOf(file);
    juce::var root;
    std::string bytes;
    if (userfiles::readWholeFile(file, bytes) == userfiles::ReadResult::ok)
        userfiles::parseJson(bytes, root);

    for (const auto& keys : listKeys)
    {
        List list;
        if (const auto* array = root[keys.fileKey].getArray())
        {
            for (const auto& element : *array)
            {
                const juce::String name = element["name"].toString().trim();
                const juce::String text = element[keys.textKey].toString();
                const juce::String category = element["category"].toString().trim();
                if (name.isNotEmpty() && validForList(keys.kind, text))
                    list.push_back({cut(name), text, cut(category)});
            }
        }
        *listFor(keys.kind) = std::move(list);
    }
}

bool UserLibrary::save() const
{
    const List* lists[] = {&patterns, &blocks, &blockcats, &gates, &curves, &rhythms};
    auto* root = new juce::DynamicObject();
    juce::var rootVar(root);
    root->setProperty("version", 1);
    for (size_t i = 0; i < std::size(listKeys); ++i)
    {
        juce::Array<juce::var> array;
        for (const auto& entry : *lists[i])
        {
            auto* o = new juce::DynamicObject();
            o->setProperty("name", entry.name);
            o->setProperty(listKeys[i].textKey, entry.text);
            if (entry.category.isNotEmpty()) o->setProperty("category", entry.category);
            array.add(juce::var(o));
        }
        root->setProperty(listKeys[i].fileKey, array);
    }
    const std::string text = userfiles::toJson(rootVar) + "\n";

    if (!file.getParentDirectory().createDirectory()) return false;
    if (isCorrupt(file) && !moveAside(file)) return false;
    return userfiles::writeAtomically(file, text.data(), text.size());
}

bool UserLibrary::put(List& list, const juce::String& name, const juce::String& text,
                      const juce::String& category)
{
    const juce::String n = cut(name);
    const juce::String c = cut(category);
    if (n.isEmpty()) return false;

    const juce::String upper = n.toUpperCase();
    for (auto& entry : list)
    {
        if (entry.name.toUpperCase() == upper)
        {
            entry = {n, text, c};
            return true;
        }
    }
    list.push_back({n, text, c});
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b)
                     { return a.name.compareNatural(b.name, false) < 0; });
    return true;
}

void UserLibrary::erase(List& list, const juce::String& name)
{
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.name == name; }),
        list.end());
}

template <typename Change> bool UserLibrary::changeLocked(Change change)
{
    if (!file.getParentDirectory().createDirectory()) return false;
    // The lock file stays beside the library: removing it would let two
    // processes hold locks on different files.
    const userfiles::FileLock lock(file.getSiblingFile(file.getFileName() + ".lock"));
    // Another process kept the lock too long: report a failed save rather
    // than freeze the editor or write over that process's change.
    if (lock.timedOut()) return false;
    reload();
    if (!change()) return false;
    if (!save())
    {
        reload(); // the lists show what the file holds, not the change that failed
        return false;
    }
    loadedStamp = userfiles::stampOf(file); // our own write, made under the lock
    return true;
}

bool UserLibrary::savePattern(const juce::String& name, const kavel::Pattern& pattern,
                              const juce::String& category)
{
    const juce::String text = fromUtf8(pattern.toText());
    return changeLocked([&] { return put(patterns, name, text, category); });
}

bool UserLibrary::saveEntry(const juce::String& kind, const juce::String& name,
                            const juce::String& text, const juce::String& category)
{
    std::optional<std::string> stored;
    juce::String keptCategory;
    if (kind == "patterns")
    {
        const auto p = kavel::Pattern::fromText(utf8(text));
        return p && savePattern(name, *p, category);
    }
    if (kind == "gates")
        stored = canonicalPattern(text);
    else if (kind == "blocks")
    {
        stored = canonicalSnippet(text, true);
        keptCategory = category;
    }
    else if (kind == "blockcats" && isColour(text))
        stored = utf8(text.toLowerCase());
    else if (kind == "curves")
        stored = savedCurve(text);
    else if (kind == "rhythms" && isRhythm(text))
        stored = utf8(text.trim());

    List* list = listFor(kind);
    if (!stored || list == nullptr) return false;
    const juce::String storedText = fromUtf8(*stored);
    return changeLocked([&] { return put(*listFor(kind), name, storedText, keptCategory); });
}

bool UserLibrary::removeEntry(const juce::String& kind, const juce::String& name,
                              const std::optional<juce::String>& onlyText)
{
    if (listFor(kind) == nullptr) return false;
    return changeLocked(
        [&]
        {
            auto& list = *listFor(kind);
            if (!onlyText)
            {
                erase(list, name);
                return true;
            }
            const auto before = list.size();
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const Entry& e)
                                      { return e.name == name && e.text == *onlyText; }),
                       list.end());
            // Nothing matched: leave the file as it is.
            return list.size() != before;
        });
}

juce::String UserLibrary::freePatternName(const juce::String& stem) const
{
    for (int n = 1;; ++n)
    {
        const juce::String name = stem + " " + juce::String(n);
        const bool taken =
            std::any_of(patterns.begin(), patterns.end(),
                        [&](const Entry& e) { return e.name.equalsIgnoreCase(name); });
        if (!taken) return name;
    }
}

juce::String UserLibrary::findPatternName(const kavel::Pattern& pattern) const
{
    for (const auto& entry : patterns)
        if (const auto p = kavel::Pattern::fromText(utf8(entry.text)); p && *p == pattern)
            return entry.name;
    return {};
}

bool UserLibrary::isColour(const juce::String& text)
{
    return text.length() == 7 && text[0] == '#' &&
           text.substring(1).containsOnly("0123456789abcdefABCDEF");
}

bool UserLibrary::isRhythm(const juce::String& text)
{
    constexpr double rhythmTolerance = 0.01;
    juce::StringArray pieces;
    pieces.addTokens(text, " ", "");
    pieces.removeEmptyStrings(false);
    if (pieces.isEmpty() || pieces.size() > 16) return false;
    for (const auto& piece : pieces)
    {
        if (!piece.containsOnly("0123456789.") ||
            piece.indexOfChar('.') != piece.lastIndexOfChar('.'))
            return false;
        const double value = piece.getDoubleValue();
        // Whole twelfths of a sixteenth, within 0.01 sixteenths: thirds can
        // only be written in decimals ("1.3333"), and the page snaps typed
        // lengths within that distance.
        const double twelfths = 12.0 * value;
        if (!(value > 0.0) || value > 32.0 ||
            std::abs(twelfths - std::round(twelfths)) > 12.0 * rhythmTolerance)
            return false;
    }
    return true;
}
