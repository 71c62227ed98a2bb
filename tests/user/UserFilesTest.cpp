/*
 * Checks that user files are replaced whole or not at all, even when a write fails or the process
 * dies halfway. The failing cases fork a child, lower its file size limit and let it save; the
 * parent waits for it, reads the exit status or signal and compares the file with its earlier
 * text. The limit is set in the child alone, so the test process keeps its own. Other tests call
 * the userfiles functions directly for replacing, reading and stamping files.
 */
#include "user/UserFiles.h"
#include "user/UserLibrary.h"

#include "../juce/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Saves a library far larger than `limitBytes` in a child process whose files
// may not grow past that limit: a full disk. With `crash` the child dies of
// SIGXFSZ in the middle of writing; otherwise the write fails and the child
// exits 0 when save() reported the failure. Returns the child's wait status.
int saveInChildWithFileLimit(const juce::File& file, rlim_t limitBytes, bool crash)
{
    const pid_t pid = ::fork();
    // The child ends with _exit, so it never returns into the test runner and does not run exit
    // handlers or flush buffers copied from the parent.
    if (pid == 0)
    {
        // A write past the limit raises SIGXFSZ, which ends the process by default. When the
        // signal is ignored, the write fails with an error instead.
        std::signal(SIGXFSZ, crash ? SIG_DFL : SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        UserLibrary lib(file);
        // The names differ, so put() adds each entry instead of replacing one. Name and text take
        // at least 20 characters each time, so 500 entries exceed 10,000 bytes, well past the 4096
        // the tests allow.
        for (int n = 0; n < 500; ++n)
            UserLibrary::put(lib.rhythms, "rhythm number " + juce::String(n), "3 3 2", "");
        ::_exit(lib.save() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

class UserFilesTest : public ::testing::Test
{
protected:
    TempDir dir;
    juce::File file = dir.child("user_presets.json");

    void saveStartingLibrary()
    {
        UserLibrary lib(file);
        ASSERT_TRUE(lib.saveEntry("blockcats", "Kept", "#123456", ""));
        before = file.loadFileAsString();
    }

    int filesInFolder() const { return dir.get().getNumberOfChildFiles(juce::File::findFiles); }

    juce::String before;
};

} // namespace

TEST_F(UserFilesTest, FullDiskLeavesTheOldFileWhole)
{
    saveStartingLibrary();
    const int status = saveInChildWithFileLimit(file, 4096, false);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "save() must report the failed write";
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_EQ(UserLibrary(file).blockcats.size(), 1u);
    EXPECT_EQ(filesInFolder(), 2) << "only the library and its lock file; no temporary file left";
}

TEST_F(UserFilesTest, CrashMidWriteLeavesTheOldFileWhole)
{
    saveStartingLibrary();
    const int status = saveInChildWithFileLimit(file, 4096, true);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // The files are not counted here, as a killed process cannot clear up after itself.
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_EQ(UserLibrary(file).blockcats.size(), 1u);

    // The next save from a healthy process replaces the file as usual.
    UserLibrary lib(file);
    ASSERT_TRUE(lib.saveEntry("blockcats", "After", "#654321", ""));
    EXPECT_EQ(UserLibrary(file).blockcats.size(), 2u);
}

TEST_F(UserFilesTest, WriteAtomicallyReplacesWholeFiles)
{
    ASSERT_TRUE(userfiles::writeAtomically(file, juce::String("first")));
    ASSERT_TRUE(userfiles::writeAtomically(file, juce::String("second")));
    EXPECT_EQ(file.loadFileAsString(), "second");
    EXPECT_EQ(filesInFolder(), 1);
    // Missing folders are not created at this level; the write just reports failure.
    EXPECT_FALSE(userfiles::writeAtomically(dir.child("missing/folder/x.json"), juce::String("x")));

    std::string bytes;
    EXPECT_EQ(userfiles::readWholeFile(file, bytes), userfiles::ReadResult::ok);
    EXPECT_EQ(bytes, "second");
    EXPECT_EQ(userfiles::readWholeFile(dir.child("none"), bytes), userfiles::ReadResult::missing);
    // A folder exists but has no bytes to read, so it must not be reported as missing.
    EXPECT_EQ(userfiles::readWholeFile(dir.get(), bytes), userfiles::ReadResult::unreadable);
}

TEST_F(UserFilesTest, StampsTellEveryReplacingWriteApart)
{
    EXPECT_EQ(userfiles::stampOf(file), userfiles::FileStamp{}) << "a missing file";
    ASSERT_TRUE(userfiles::writeAtomically(file, juce::String("aaaa")));
    const auto first = userfiles::stampOf(file);
    EXPECT_NE(first, userfiles::FileStamp{});
    EXPECT_EQ(userfiles::stampOf(file), first) << "reading again changes nothing";

    // Within the same second and of the same size: still another version.
    ASSERT_TRUE(userfiles::writeAtomically(file, juce::String("bbbb")));
    EXPECT_NE(userfiles::stampOf(file), first);
}

TEST_F(UserFilesTest, FailedSaveLeavesTheListsAsTheFileHoldsThem)
{
    saveStartingLibrary();
    // The old content still fits, but the new entry with its keys needs more than 16 bytes, so the
    // write fails.
    const auto limit = static_cast<rlim_t>(file.getSize() + 16);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileLimit{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileLimit);
        UserLibrary lib(file);
        const bool saved = lib.saveEntry("rhythms", "3 3 2", "3 3 2", "");
        // The lists live in the child's memory, which the parent cannot see, so they are checked
        // here and the result is passed on as the exit status.
        const bool asInFile = lib.rhythms.empty() && lib.blockcats.size() == 1;
        ::_exit(!saved && asInFile ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed and the lists kept no unsaved entry";
    EXPECT_EQ(file.loadFileAsString(), before);
}
