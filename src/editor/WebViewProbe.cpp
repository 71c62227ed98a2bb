/*
 * Runs the helper with --probe in a child process and polls for its exit; only a normal exit with
 * status 0 in time counts as a yes.
 */
#include "editor/WebViewProbe.h"

#include "editor/Spawn.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

bool webViewHelperWorks(const std::string& helperPath, std::chrono::milliseconds timeout)
{
    if (helperPath.empty() || access(helperPath.c_str(), X_OK) != 0) return false;

    const pid_t child = spawnQuietly({helperPath, "--probe"}, ProgramLookup::exactPath);
    if (child < 0) return false;

    // Loading the libraries takes a moment; poll gently for the answer.
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 || std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the child is killed, and the blocking wait then reaps it so that no zombie stays
    // in the host.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}
