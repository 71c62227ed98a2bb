#include "editor/Spawn.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    const pid_t child = spawnChild(request);
    ::close(pipeEnds[1]);
    std::string text;
    char chunk[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, std::size_t(got));
    ::close(pipeEnds[0]);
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

TEST(Spawn, TheChildHoldsOnlyWhatItIsGiven)
{
    const HostState host;
    ASSERT_GE(host.leaked, 3);

    SpawnRequest request;
    request.argv = {"/bin/sh", "-c",
                    "ls /proc/$$/fd | tr '\\n' ' '; echo; "
                    "grep -E '^Sig(Blk|Ign)' /proc/$$/status; echo \"$KAVEL_SPAWN_PROBE\""};
    const std::vector<std::string> environment{"KAVEL_SPAWN_PROBE=told", "PATH=/usr/bin:/bin"};
    request.environment = &environment;
    int status = 0;
    const std::string printed = runChild(request, status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;

    EXPECT_NE(printed.find("0 1 2 \n"), std::string::npos) << "only the three streams:\n"
                                                           << printed;
    EXPECT_NE(printed.find("SigBlk:\t0000000000000000"), std::string::npos) << printed;
    const auto ignored = printed.find("SigIgn:\t");
    ASSERT_NE(ignored, std::string::npos);
    const auto mask = std::stoull(printed.substr(ignored + 8, 16), nullptr, 16);
    EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << "SIGPIPE has its default handling";
    EXPECT_NE(printed.find("\ntold\n"), std::string::npos) << "the environment given";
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
