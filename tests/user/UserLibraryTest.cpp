/*
 * Checks the library of named user entries, six lists kept in one JSON file, from the rules for a
 * single entry up to saves by competing processes. Entries get in through put(), which only
 * changes a list, or through saveEntry(), which also checks the text for its kind and writes the
 * file. A save is usually proved by building a second UserLibrary on the same path, as the
 * constructor loads the file. The later tests cover what happens around the file: unreadable
 * content, changes by other objects, the lock and leftover temporary files.
 */
#include "user/UserLibrary.h"
#include "user/UserFiles.h"

#include "ui/model/Curve.h"
#include "ui/model/Snippet.h"

#include "../juce/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves declaring this to the program. It is handed to posix_spawn below so that the writer
// processes get the same environment as the tests.
extern char** environ;

namespace
{

// Texts that the pattern, snippet and curve parsers accept. Where a test needs the parser's own
// spelling, it gets it from toText() instead of assuming that these already have it.
const char* patternText = "1bar|0+4:repeat:1/16";
const char* snippetText = "4|0+4:repeat:1/16";
const char* curveText = "0~0/192~0";

} // namespace

// GoogleTest finds this through the namespace of the printed type, so it stands outside the
// unnamed namespace. Without it, a failed list comparison would show the entries as raw bytes.
void PrintTo(const UserLibrary::Entry& e, std::ostream* os)
{
    *os << "{" << e.name << ", " << e.text << ", " << e.category << "}";
}

namespace
{

// Keeps the list order, so that one comparison checks both the sorting and the spelling of the
// names.
std::vector<juce::String> names(const UserLibrary::List& list)
{
    std::vector<juce::String> out;
    for (const auto& e : list)
        out.push_back(e.name);
    return out;
}

class UserLibraryTest : public ::testing::Test
{
protected:
    TempDir dir;
    // The orvoKavel folder does not exist at first, so tests that save without calling writeFile
    // also depend on the save creating it.
    juce::File file = dir.child("orvoKavel/user_presets.json");

    // Takes bytes and not a juce::String, so that broken UTF-8 reaches the disk unchanged.
    void writeFile(const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
    }

    // Takes any ending after "corrupt-", so a caller learns the real file name from the result.
    juce::StringArray corruptCopies() const
    {
        juce::StringArray found;
        for (const auto& f : file.getParentDirectory().findChildFiles(
                 juce::File::findFiles, false, "user_presets.json.corrupt-*"))
            found.add(f.getFileName());
        return found;
    }
};

} // namespace

TEST_F(UserLibraryTest, DefaultFileHonoursXdgConfigHome)
{
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", dir.get().getFullPathName().toStdString());
        EXPECT_EQ(UserLibrary::defaultFile(), file);
    }
    // With this variable out of the way the path falls back to .config below HOME. The braces
    // above end the first setting before this one begins.
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", dir.get().getFullPathName().toStdString());
    EXPECT_EQ(UserLibrary::defaultFile(), dir.child(".config/orvoKavel/user_presets.json"));
}

TEST_F(UserLibraryTest, PutReplacesIgnoringCaseAndSortsNaturally)
{
    UserLibrary::List list;
    EXPECT_TRUE(UserLibrary::put(list, "Beat 10", "a", ""));
    EXPECT_TRUE(UserLibrary::put(list, "beat 2", "b", ""));
    EXPECT_TRUE(UserLibrary::put(list, "  Beat 1 ", "c", " Drums "));
    // Numbers inside names are compared by value, so 2 comes before 10, where plain text order
    // would put "Beat 10" ahead of "beat 2". Letter case does not affect the order, and spaces
    // around name and category are gone.
    EXPECT_EQ(names(list), (std::vector<juce::String>{"Beat 1", "beat 2", "Beat 10"}));
    EXPECT_EQ(list[0].category, "Drums");

    // Same name in other letter case: replaced in place, new spelling, no re-sort.
    EXPECT_TRUE(UserLibrary::put(list, "BEAT 10", "z", ""));
    EXPECT_EQ(names(list), (std::vector<juce::String>{"Beat 1", "beat 2", "BEAT 10"}));
    EXPECT_EQ(list[2].text, "z");
    EXPECT_TRUE(UserLibrary::put(list, "aaa", "q", ""));
    EXPECT_EQ(list[0].name, "aaa");

    EXPECT_FALSE(UserLibrary::put(list, "   ", "x", ""));
    EXPECT_FALSE(UserLibrary::put(list, "", "x", ""));
    EXPECT_EQ(list.size(), 4u);

    // 50 characters, half of them two bytes long in UTF-8: cut by characters.
    const juce::String fifty = juce::String::repeatedString("n", 25) +
                               juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 25);
    UserLibrary::List cutList;
    EXPECT_TRUE(UserLibrary::put(cutList, fifty, "x", juce::String::repeatedString("c", 50)));
    // The 40 characters kept are 25 of one byte and 15 of two, 55 bytes in all. A cut at 40 bytes
    // would leave only 32 whole characters and half of another.
    EXPECT_EQ(cutList[0].name, fifty.substring(0, 40));
    EXPECT_EQ(cutList[0].name.length(), 40);
    EXPECT_EQ(cutList[0].category.length(), 40);
}

TEST_F(UserLibraryTest, EraseMatchesExactNameOnly)
{
    // put() would never build such a list, as it treats these spellings as one name, but a file
    // can hold one because loading does not merge duplicates.
    UserLibrary::List list{
        {"Beat", "a", ""}, {"beat", "b", ""}, {"Other", "c", ""}, {"Beat", "d", ""}};
    // Both entries spelled "Beat" go, not just the first, while "beat" stays.
    UserLibrary::erase(list, "Beat");
    EXPECT_EQ(list, (UserLibrary::List{{"beat", "b", ""}, {"Other", "c", ""}}));
}

TEST_F(UserLibraryTest, RhythmAndColourChecks)
{
    // Each accepted step is a multiple of 1/12, give or take rounding: 0.0833333333 is 1/12,
    // 0.6667 is 8/12 and 1.3333 is 16/12. In the second list 0.1 would be 1.2 twelfths and 1.3
    // would be 15.6. Sixteen steps pass and seventeen do not; 32 passes and 33 does not. Signs,
    // exponents, commas and tabs are refused, though common number parsers accept some of them.
    for (const char* ok : {"3 3 2", "1.5 1.5 1", "0.25", " 4  4 ", "32",
                           "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "0.0833333333", ".5", "2.",
                           "1.3333 1.3333 1.3333 4", "0.6667 0.6667"}) // thirds as written
        EXPECT_TRUE(UserLibrary::isRhythm(ok)) << ok;
    for (const char* bad :
         {"3,3,2", "0", "33", "1..5", "1.2.3", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "0.1", "", "  ",
          "-1", "1e1", "3\t3", ".", "1.3 1.3"})
        EXPECT_FALSE(UserLibrary::isRhythm(bad)) << bad;

    EXPECT_TRUE(UserLibrary::isColour("#A0B1C2"));
    EXPECT_TRUE(UserLibrary::isColour("#a0b1c2"));
    // Exactly # and six hex digits are taken. Nothing is trimmed first, so a trailing space is
    // enough to fail.
    for (const char* bad : {"#abc", "a0b1c2", "#a0b1c2 ", "#g0b1c2", "##a0b1c", ""})
        EXPECT_FALSE(UserLibrary::isColour(bad)) << bad;
}

TEST_F(UserLibraryTest, SaveEntryValidatesEachKind)
{
    UserLibrary lib(file);
    // saveEntry stores a text as its parser writes it back, so the expected values take the same
    // way through fromText and toText.
    const std::string canonicalPattern = kavel::Pattern::fromText(patternText)->toText();
    const std::string canonicalSnippet = kavel::Snippet::fromText(snippetText)->toText();
    const std::string canonicalCurve = kavel::Curve::fromText(curveText)->toText();

    // Only patterns and blocks keep their category. The other kinds are given one here to show,
    // after reloading, that it is left out.
    EXPECT_TRUE(lib.saveEntry("patterns", "P", patternText, "Mine"));
    EXPECT_TRUE(lib.saveEntry("gates", "G", patternText, "dropped"));
    EXPECT_TRUE(lib.saveEntry("blocks", "B", snippetText, "Fills"));
    EXPECT_TRUE(lib.saveEntry("blockcats", "C", "#A0B1C2", "dropped"));
    EXPECT_TRUE(lib.saveEntry("curves", "V", curveText, "dropped"));
    EXPECT_TRUE(lib.saveEntry("rhythms", "3 3 2", " 3 3 2 ", "dropped"));

    // Rejected texts and kinds change nothing.
    for (const auto& [kind, text] :
         std::vector<std::pair<const char*, const char*>>{{"patterns", "nonsense"},
                                                          {"gates", "1bar|bad"},
                                                          {"blocks", "4|"},
                                                          {"blockcats", "#abc"},
                                                          {"curves", "x"},
                                                          {"rhythms", "0"},
                                                          {"presets", patternText},
                                                          {"blockCategories", "#aabbcc"}})
        EXPECT_FALSE(lib.saveEntry(kind, "Rejected", text, "")) << kind << " " << text;
    // The name is checked as well as the text: one made of spaces has nothing left after trimming.
    // In the list above, "blockCategories" fails although its colour is good, because that is the
    // key in the file while the kind is called "blockcats".
    EXPECT_FALSE(lib.saveEntry("patterns", "   ", patternText, ""));

    const UserLibrary back(file);
    EXPECT_EQ(back.patterns, (UserLibrary::List{{"P", canonicalPattern, "Mine"}}));
    EXPECT_EQ(back.gates, (UserLibrary::List{{"G", canonicalPattern, ""}}));
    EXPECT_EQ(back.blocks, (UserLibrary::List{{"B", canonicalSnippet, "Fills"}}));
    // Colours are stored in lower case, and the rhythm below loses its outer spaces.
    EXPECT_EQ(back.blockcats, (UserLibrary::List{{"C", "#a0b1c2", ""}}));
    EXPECT_EQ(back.curves, (UserLibrary::List{{"V", canonicalCurve, ""}}));
    EXPECT_EQ(back.rhythms, (UserLibrary::List{{"3 3 2", "3 3 2", ""}}));

    // The lookup goes by the pattern's content and returns the name from the patterns list,
    // although the gate "G" holds the same pattern. A pattern that is not in the list gives an
    // empty name.
    EXPECT_EQ(back.findPatternName(*kavel::Pattern::fromText(patternText)), "P");
    EXPECT_EQ(back.findPatternName(kavel::Pattern{}), "");
}

// Of the part after #, only the g number and the k survive saving. Words such as repeat, lpdown
// and gate16 are dropped, and the # goes too when nothing is left. Where k stays, the word in
// front becomes custom: "half-g16-k" is stored as "custom-g16-k", but "half-g16" as plain "g16".
TEST_F(UserLibraryTest, SavedCurvesKeepGlideAndKeepPitchButNoModeOrTone)
{
    UserLibrary lib(file);
    // {given, stored}
    const std::vector<std::pair<const char*, const char*>> cases{
        {"0~0/64~0/192~64#half-g16", "0~0/64~0/192~64#g16"},
        {"0~0/96~0/96~96/192~96@96#repeat", "0~0/96~0/96~96/192~96@96"},
        {"0~0/192~96#half-g16-k", "0~0/192~96#custom-g16-k"},
        {"0~0/192~96#custom-k", "0~0/192~96#custom-k"},
        {"0~0/192~96!5#g4", "0~0/192~96!5#g4"},
        {"0~0/192~96#lpdown", "0~0/192~96"},
        {"0~0/192~96#gate16", "0~0/192~96"},
    };
    int n = 0;
    for (const auto& [given, stored] : cases)
    {
        // A name for each case keeps the entries from replacing one another. The list therefore
        // grows with every round, and the entry is looked up by name and not by position.
        const juce::String name = "C" + juce::String(n++);
        ASSERT_TRUE(lib.saveEntry("curves", name, given, "")) << given;
        const UserLibrary back(file);
        const auto found =
            std::find_if(back.curves.begin(), back.curves.end(),
                         [&](const UserLibrary::Entry& e) { return e.name == name; });
        ASSERT_NE(found, back.curves.end()) << given;
        EXPECT_EQ(found->text, juce::String(stored)) << given;
    }
}

TEST_F(UserLibraryTest, FileFormat)
{
    UserLibrary lib(file);
    // The lists are filled directly, without saveEntry, so the texts must appear in the file
    // letter for letter.
    lib.patterns = {{juce::String::fromUTF8("Caf\xc3\xa9 \"1\""), patternText, "Cat"}};
    lib.rhythms = {{"3 3 2", "3 3 2", ""}};
    ASSERT_TRUE(lib.save());
    // The key for the text depends on the list, "pattern" in one and "rhythm" in the other. An
    // empty category is not written at all, an empty list is written as [], and a newline ends the
    // file. Quotes in a name are escaped, while the accented letter stays plain UTF-8.
    const std::string expected = std::string("{\n"
                                             "  \"version\": 1,\n"
                                             "  \"patterns\": [\n"
                                             "    {\n"
                                             "      \"name\": \"Caf\xc3\xa9 \\\"1\\\"\",\n"
                                             "      \"pattern\": \"") +
                                 patternText +
                                 "\",\n"
                                 "      \"category\": \"Cat\"\n"
                                 "    }\n"
                                 "  ],\n"
                                 "  \"blocks\": [],\n"
                                 "  \"blockCategories\": [],\n"
                                 "  \"gates\": [],\n"
                                 "  \"curves\": [],\n"
                                 "  \"rhythms\": [\n"
                                 "    {\n"
                                 "      \"name\": \"3 3 2\",\n"
                                 "      \"rhythm\": \"3 3 2\"\n"
                                 "    }\n"
                                 "  ]\n"
                                 "}\n";
    EXPECT_EQ(file.loadFileAsString().toStdString(), expected);
    EXPECT_EQ(UserLibrary(file).patterns, lib.patterns);
}

TEST_F(UserLibraryTest, ReadingSkipsWhatIsInvalid)
{
    // The words in capitals are filled in by replace(), which tells letter case apart, so PATTERN
    // leaves the key "patterns" alone and CURVE the key "curves".
    writeFile(juce::String(R"({
      "version": 7,
      "patterns": {"name": "not an array"},
      "blocks": [{"name": "", "blocks": "SNIP"}, {"name": "  Fill  ", "blocks": "SNIP", "category": " C "},
                 {"name": "Bad", "blocks": "nope"}, 5, "x"],
      "blockCategories": [{"name": "Red", "colour": "#FF0000"}, {"name": "Red", "colour": "#ff0000"},
                          {"name": "No", "colour": "red"}],
      "gates": [{"name": 12, "gate": "PATTERN"}],
      "curves": [{"name": "LONGNAME", "curve": "CURVE"}, {"name": "X"}],
      "rhythms": [{"name": "r", "rhythm": "17"}, {"name": "z", "rhythm": "33"},
                  {"name": "CUTNAME", "rhythm": "3 3 2"}]
    })")
                  .replace("SNIP", snippetText)
                  .replace("PATTERN", patternText)
                  .replace("CURVE", curveText)
                  .replace("LONGNAME", juce::String::repeatedString("L", 45))
                  .replace("CUTNAME", juce::String::repeatedString("R", 39) + "  tail")
                  .toStdString());
    // CUTNAME has become 39 letters, two spaces and "tail". Character 40 is the first space, so
    // cutting there and trimming leaves the 39 letters.
    const UserLibrary lib(file);
    // An object in place of the array empties this list only; the others still load, and version 7
    // does not stop them.
    EXPECT_TRUE(lib.patterns.empty());
    // One of five elements is left: the empty name, the text that does not parse, the number and
    // the bare string are each skipped without losing their neighbour.
    EXPECT_EQ(lib.blocks, (UserLibrary::List{{"Fill", snippetText, "C"}}));
    // File order kept, duplicates not merged, text exactly as read.
    EXPECT_EQ(lib.blockcats, (UserLibrary::List{{"Red", "#FF0000", ""}, {"Red", "#ff0000", ""}}));
    // A number given as the name is taken as its text.
    EXPECT_EQ(lib.gates, (UserLibrary::List{{"12", patternText, ""}}));
    // A missing text reads as the empty text, which is a (pointless) empty curve.
    EXPECT_EQ(lib.curves, (UserLibrary::List{{juce::String::repeatedString("L", 40), curveText, ""},
                                             {"X", "", ""}}));
    // A name cut to 40 characters does not end in the space it was cut at.
    EXPECT_EQ(
        lib.rhythms,
        (UserLibrary::List{{"r", "17", ""}, {juce::String::repeatedString("R", 39), "3 3 2", ""}}));
}

// Once a save has succeeded, the unreadable content must lie beside the new library under another
// name, byte for byte. "[1, 2, 3]" is proper JSON but not an object, so it is treated as corrupt
// too.
TEST_F(UserLibraryTest, CorruptFileIsMovedAsideBeforeANewOneStarts)
{
    // A number too long for the framework's reader is no more readable.
    for (const char* junk : {"{\"patterns\": [", "[1, 2, 3]", "\xff\xfe garbage",
                             "{\"version\": 123456789012345678901234567890, \"patterns\": []}"})
    {
        writeFile(junk);
        UserLibrary lib(file);
        EXPECT_TRUE(lib.blockcats.empty());
        ASSERT_TRUE(lib.saveEntry("blockcats", "Red", "#ff0000", "")) << junk;
        EXPECT_EQ(UserLibrary(file).blockcats, (UserLibrary::List{{"Red", "#ff0000", ""}}));

        const auto copies = corruptCopies();
        ASSERT_EQ(copies.size(), 1) << junk;
        const juce::File aside = file.getSiblingFile(copies[0]);
        juce::MemoryBlock kept;
        ASSERT_TRUE(aside.loadFileAsData(kept));
        // The string is built with its length from the raw block, as decoding the bytes as text
        // could change the invalid UTF-8 case.
        EXPECT_EQ(std::string(static_cast<const char*>(kept.getData()), kept.getSize()), junk);
        // Cleared away so that the next round again finds exactly one copy.
        aside.deleteFile();
    }

    // An empty file holds nothing to keep: no copy.
    writeFile("");
    UserLibrary lib(file);
    ASSERT_TRUE(lib.saveEntry("blockcats", "Red", "#ff0000", ""));
    EXPECT_TRUE(corruptCopies().isEmpty());
}

TEST_F(UserLibraryTest, SavingKeepsEntriesOtherObjectsSaved)
{
    UserLibrary a(file);
    UserLibrary b(file); // loaded before a saves
    ASSERT_TRUE(a.saveEntry("blockcats", "One", "#111111", ""));
    // b still has the empty lists it loaded at the start. Writing those out with "Two" added would
    // wipe out "One", so the save has to take in what the file holds by now.
    ASSERT_TRUE(b.saveEntry("blockcats", "Two", "#222222", ""));
    EXPECT_EQ(names(UserLibrary(file).blockcats), (std::vector<juce::String>{"One", "Two"}));
    // Removing works the same way: a never loaded "Two", yet it must stay in the file.
    ASSERT_TRUE(a.removeEntry("blockcats", "One"));
    EXPECT_EQ(names(UserLibrary(file).blockcats), (std::vector<juce::String>{"Two"}));
}

TEST_F(UserLibraryTest, FolderThatCannotBeCreatedFailsButKeepsTheChange)
{
    const juce::File blocker = dir.child("blocker");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    UserLibrary lib(blocker.getChildFile("orvoKavel/user_presets.json"));
    EXPECT_FALSE(lib.saveEntry("blockcats", "Red", "#ff0000", ""));
    EXPECT_TRUE(UserLibrary::put(lib.blockcats, "Red", "#ff0000", ""));
    // put() touched only the list in memory, and a failed save() does not undo that, so the entry
    // is still there afterwards.
    EXPECT_FALSE(lib.save());
    EXPECT_EQ(lib.blockcats.size(), 1u);
}

TEST_F(UserLibraryTest, TwoProcessesSavingAtOnceLoseNothing)
{
    constexpr int perProcess = 60;
    const std::string path = file.getFullPathName().toStdString();
    std::vector<pid_t> children;
    for (const char* prefix : {"first", "second"})
    {
        const std::string count = std::to_string(perProcess);
        // The writer gets its own path, the library file, a prefix for its entry names and the
        // number of entries. posix_spawn wants pointers to non-const characters, hence the casts,
        // and a null pointer to end the list.
        char* argv[] = {const_cast<char*>(KAVEL_LIBRARY_WRITER), const_cast<char*>(path.c_str()),
                        const_cast<char*>(prefix), const_cast<char*>(count.c_str()), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, KAVEL_LIBRARY_WRITER, nullptr, nullptr, argv, environ), 0);
        children.push_back(pid);
    }
    // Waiting starts only after both have been launched, so that their saves can overlap.
    for (const pid_t pid : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const UserLibrary lib(file);
    EXPECT_EQ(lib.blockcats.size() + lib.rhythms.size(), 2u * perProcess);
    for (const char* prefix : {"first", "second"})
        for (int n = 0; n < perProcess; ++n)
        {
            // Even numbers are expected among the colours and odd ones among the rhythms, so each
            // process adds 30 entries to either list, 120 in all. Two lists in play show that a
            // save keeps the other process's changes in both.
            const auto& list = n % 2 == 0 ? lib.blockcats : lib.rhythms;
            const juce::String name = juce::String(prefix) + " " + juce::String(n);
            EXPECT_TRUE(std::any_of(list.begin(), list.end(),
                                    [&](const auto& e) { return e.name == name; }))
                << name;
        }
}

TEST_F(UserLibraryTest, ALockKeptByAnotherHolderFailsTheSaveInsteadOfWaitingForever)
{
    UserLibrary lib(file);
    ASSERT_TRUE(lib.saveEntry("blockcats", "Kept", "#111111", ""));
    // The lock is a file of its own beside the library. A lock on the library itself would stay
    // with the old file once a save puts a new one in its place.
    const juce::File lockFile = file.getSiblingFile(file.getFileName() + ".lock");
    {
        // Another open file description, as another process would hold.
        const userfiles::FileLock holder(lockFile);
        ASSERT_TRUE(holder.isLocked());
        // The second argument limits the wait. timedOut() then tells that the lock was not
        // obtained because the time ran out.
        const userfiles::FileLock waiter(lockFile, 50);
        EXPECT_FALSE(waiter.isLocked());
        EXPECT_TRUE(waiter.timedOut());
        EXPECT_FALSE(lib.saveEntry("blockcats", "Lost", "#222222", ""));
    }
    // The holder was destroyed at the closing brace, which frees the lock for the save below.
    // "Lost" must not turn up here or be written later.
    EXPECT_EQ(names(UserLibrary(file).blockcats), (std::vector<juce::String>{"Kept"}));
    EXPECT_TRUE(lib.saveEntry("blockcats", "Later", "#333333", "")); // free again
}

TEST_F(UserLibraryTest, LoadingRemovesOnlyStaleTemporariesOfItsOwnFile)
{
    writeFile("{}");
    const juce::File folder = file.getParentDirectory();
    // Sets the modification time back by ageMs, so that a file can look old without the test
    // having to wait.
    const auto make = [&](const char* name, juce::int64 ageMs)
    {
        const juce::File f = folder.getChildFile(name);
        EXPECT_TRUE(f.replaceWithText("half a save"));
        EXPECT_TRUE(f.setLastModificationTime(juce::Time::getCurrentTime() -
                                              juce::RelativeTime::milliseconds(ageMs)));
        return f;
    };
    // Only this one meets all the conditions for removal: this library's name, six characters
    // after "tmp-" and an age of ten minutes. Each of the others fails one: fresh is new, longer
    // has seven characters, and other belongs to the settings file.
    const juce::File stale = make(".user_presets.json.tmp-Ab3dEf", 10 * 60 * 1000);
    const juce::File fresh = make(".user_presets.json.tmp-Zz9yXw", 0);
    const juce::File longer = make(".user_presets.json.tmp-Ab3dEfG", 10 * 60 * 1000);
    const juce::File other = make(".ui_settings.json.tmp-Ab3dEf", 10 * 60 * 1000);

    const UserLibrary lib(file);
    EXPECT_FALSE(stale.exists());
    EXPECT_TRUE(fresh.exists()); // may be a save in progress elsewhere
    EXPECT_TRUE(longer.exists());
    EXPECT_TRUE(other.exists());
}
