/*
 * Starts a child with pipes on its stdin and stdout, reads its output line by line and collects
 * its wait status, with free functions that wait for any child by pid and look up processes in
 * /proc. The two pipe ends the object keeps stay open until its destructor, so the child's stdin
 * does not end earlier on its account. Once a status has been collected the pid is forgotten, as a
 * process can be reaped only once.
 */
#include "TestProcess.h"

#include "editor/Spawn.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace kavel::webview::testing
{
namespace
{

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        // The name keeps its '=', so "PATH=/bin" gives "PATH=" and an override of "PATHS=x" does
        // not match it.
        const auto name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const auto& override : overrides)
            replaced = replaced || override.starts_with(name);
        if (!replaced) merged.push_back(text);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

} // namespace

TestProcess::TestProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment)
{
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the test's ends out of started programs; a child holding the write end
    // of its own stdin would never see it end.
    if (::pipe2(toChild, O_CLOEXEC) != 0) return;
    if (::pipe2(fromChild, O_CLOEXEC) != 0)
    {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    SpawnRequest request;
    request.argv = argv;
    request.in = toChild[0];
    request.out = fromChild[1];
    request.err = SpawnRequest::inheritStream;
    const auto variables = mergedEnvironment(environment);
    // The request holds only a pointer, so variables must live until the spawn call is done.
    request.environment = &variables;
    // The child's ends are closed here afterwards even if the spawn failed. While this process
    // held the write end of the output pipe, readLine() could not see end of file.
    child = spawnChild(request);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input = toChild[1];
    output = fromChild[0];
}

TestProcess::~TestProcess()
{
    if (input >= 0) ::close(input);
    if (output >= 0) ::close(output);
    // A zero timeout only collects a child that has already ended; otherwise it is killed, and the
    // blocking waitpid leaves no zombie.
    if (child > 0 && !waitForExit(std::chrono::milliseconds(0)))
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

std::optional<std::string> TestProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // One read can bring several lines or part of one: after "12\n34" this returns "12" and
        // keeps "34" for the next call. Looking here first also returns a buffered line when no
        // time is left.
        if (const auto newline = pending.find('\n'); newline != std::string::npos)
        {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            return line;
        }
        // Rounded up, so a remaining 0.4 ms polls for 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{output, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buffer[256];
        const ssize_t count = ::read(output, buffer, sizeof buffer);
        // At end of file, text without a closing newline stays in pending and is not returned.
        if (count <= 0) return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(count));
    }
}

std::optional<int> TestProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (child <= 0) return std::nullopt;
    const auto status = waitForChild(child, timeout);
    // The system may reuse a reaped pid, so the destructor must not signal it. Later calls return
    // nothing.
    if (status) child = -1;
    return status;
}

std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout)
{
    // A pidfd becomes readable when its process ends, which lets poll() wait with a timeout, as
    // waitpid() cannot.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (ended < 0) return std::nullopt;
    pollfd readable{ended, POLLIN, 0};
    while (::poll(&readable, 1, static_cast<int>(timeout.count())) < 0 && errno == EINTR)
    {
    }
    ::close(ended);
    int status = 0;
    // WNOHANG gives 0 for a child that still runs and -1 for a process that is not a child; both
    // count as no status.
    if (::waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
    return status;
}

std::string commandLineOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The kernel ends each argument with a NUL, so the result normally has a trailing space too.
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return children;
    while (const dirent* entry = ::readdir(proc))
    {
        // Entries that are not processes, such as "self", convert to 0 and are skipped.
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        // If the process ended since the directory was read, no line comes and it is left out.
        while (std::getline(status, line))
            if (line.starts_with("PPid:"))
            {
                if (std::atoi(line.c_str() + 5) == parent) children.push_back(pid);
                break;
            }
    }
    ::closedir(proc);
    return children;
}

} // namespace kavel::webview::testing
