/*
 * Tests what a child started by spawnChild inherits and how its program is looked up. One test
 * starts a shell that stays blocked on its input, so that its descriptors, signal masks and
 * environment can be read from /proc while it is held there. The other checks lookup with and
 * without the search path, and the -1 returned for a program that cannot be started. Each child
 * that does start is reaped with waitForChild.
 */
#include "editor/Spawn.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{

// Runs a shell command as a child with its output on a pipe; returns what it
// printed (and its exit status through `status`).
std::string runChild(SpawnRequest request, int& status)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    request.out = pipeEnds[1];
    // The parent's copy of the write end has to be closed after the spawn, or the loop below would
    // never see the end of the output.
    const pid_t child = spawnChild(request);
    ::close(pipeEnds[1]);
    std::string text;
    char chunk[512];
    // Reading to the end before waiting matters: a child that prints more than the pipe holds
    // would otherwise block on it and never exit.
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, std::size_t(got));
    ::close(pipeEnds[0]);
    // After a failed spawn the status is -1, which WIFEXITED rejects, so the caller's exit check
    // fails.
    status = child > 0 ? waitForChild(child) : -1;
    return text;
}

// The host's state that must not reach a child: an open descriptor without
// close-on-exec, SIGPIPE ignored and SIGTERM blocked. Undone at the end.
class HostState
{
public:
    HostState()
    {
        leaked = ::open("/dev/null", O_RDONLY);
        previousPipe = ::signal(SIGPIPE, SIG_IGN);
        // The mask belongs to the calling thread, so the child must be spawned, and this object
        // destroyed, on the thread that built it.
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &term, &previousMask);
    }
    ~HostState()
    {
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        ::signal(SIGPIPE, previousPipe);
        ::close(leaked);
    }
    int leaked = -1;

private:
    sighandler_t previousPipe = SIG_DFL;
    sigset_t previousMask{};
};

} // namespace

// The child's open descriptors, signal masks and environment, read from
// /proc while it waits for its input to end.
struct ChildView
{
    std::set<int> descriptors;
    std::string status;
    std::string environment;
};

ChildView viewOf(pid_t child)
{
    ChildView view;
    const auto folder = "/proc/" + std::to_string(child);
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/fd"))
        view.descriptors.insert(std::stoi(entry.path().filename().string()));
    std::ifstream status(folder + "/status");
    // Files under /proc report a size of 0, so the text is read until it ends.
    view.status.assign(std::istreambuf_iterator<char>(status), {});
    std::ifstream environment(folder + "/environ");
    view.environment.assign(std::istreambuf_iterator<char>(environment), {});
    return view;
}

// Reads one mask from the status text: the key, a colon, a tab and 16 hex digits, where bit n-1
// stands for signal n. SIGPIPE is 13, so its bit is 1 << 12, or 0x1000. A missing key gives all
// ones, which makes a check for clear bits fail instead of pass.
std::uint64_t maskOf(const std::string& status, const std::string& key)
{
    const auto at = status.find(key + ":\t");
    return at == std::string::npos
               ? ~0ull
               : std::stoull(status.substr(at + key.size() + 2, 16), nullptr, 16);
}

TEST(Spawn, TheChildHoldsOnlyWhatItIsGiven)
{
    const HostState host;
    // As descriptor 0, 1 or 2 it could not be told from the child's own streams.
    ASSERT_GE(host.leaked, 3);

    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
    SpawnRequest request;
    // Says it is running, then waits (in the shell itself, no other process)
    // until its input ends.
    request.argv = {"/bin/sh", "-c", "echo ready; read line"};
    request.in = toChild[0];
    request.out = fromChild[1];
    const std::vector<std::string> environment{"KAVEL_SPAWN_PROBE=told"};
    request.environment = &environment;
    const pid_t child = spawnChild(request);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ASSERT_GT(child, 0);

    // Six bytes are "ready" and its newline. Once they arrive the shell itself is running, so
    // /proc no longer describes a copy of the test process.
    char ready[6] = {};
    EXPECT_EQ(::read(fromChild[0], ready, 6), 6);
    // Must come before toChild[1] is closed, which ends the shell's read and then the shell.
    const ChildView view = viewOf(child);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    const int status = waitForChild(child);
    EXPECT_TRUE(WIFEXITED(status));

    EXPECT_EQ(view.descriptors, (std::set<int>{0, 1, 2})) << "only the three streams";
    EXPECT_EQ(maskOf(view.status, "SigBlk"), 0u) << "nothing blocked";
    EXPECT_EQ(maskOf(view.status, "SigIgn") & (1ull << (SIGPIPE - 1)), 0u)
        << "SIGPIPE has its default handling";
    // The text has 22 characters; the 23rd is the zero byte that ends each string in environ.
    EXPECT_EQ(view.environment, std::string("KAVEL_SPAWN_PROBE=told", 23))
        << "the environment given";
}

TEST(Spawn, FindsProgramsOnThePathOnlyWhenAskedAndReportsMissingOnes)
{
    int status = 0;
    EXPECT_EQ(runChild({{"true"}, ProgramLookup::searchPath}, status), "");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(spawnChild({{"true"}, ProgramLookup::exactPath}), -1) << "not a path";
    EXPECT_EQ(spawnChild({{"/no/such/program"}}), -1);
    EXPECT_EQ(spawnChild({}), -1);
    EXPECT_EQ(spawnQuietly({"no-such-program-kavel"}, ProgramLookup::searchPath), -1);

    const pid_t quiet = spawnQuietly({"/bin/echo", "nothing heard"}, ProgramLookup::exactPath);
    ASSERT_GT(quiet, 0);
    status = waitForChild(quiet);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
