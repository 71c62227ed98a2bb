#pragma once

// Child processes as the helper's tests need them, started without the
// launcher under test: with chosen environment variables, stdin and stdout
// as pipes the test holds, and waits that give up after a timeout.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kavel::webview::testing
{

class TestProcess
{
public:
    // `environment` entries ("NAME=value") replace or add to the test's own.
    TestProcess(const std::vector<std::string>& argv,
                const std::vector<std::string>& environment = {});
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;
    // Kills and reaps the process if it still runs.
    ~TestProcess();

    pid_t pid() const { return child; }
    // The next line of its stdout, or nothing on timeout or end of file.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Its wait status once it ended, or nothing if it still runs at the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

private:
    pid_t child = -1;
    int input = -1;
    int output = -1;
    std::string pending;
};

// The wait status of `pid`, a child of this process, once it ended; nothing
// if it still runs at the timeout.
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout);

// The process's arguments joined by spaces, or "" when it is gone.
std::string commandLineOf(pid_t pid);

// The processes whose parent is `pid`.
std::vector<pid_t> childrenOf(pid_t pid);

} // namespace kavel::webview::testing
