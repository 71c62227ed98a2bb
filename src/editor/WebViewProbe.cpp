#include "editor/WebViewProbe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

bool webViewHelperWorks(const std::string& helperPath, std::chrono::milliseconds timeout)
{
    if (helperPath.empty() || access(helperPath.c_str(), X_OK) != 0) return false;

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (const int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    std::string path = helperPath, flag = "--probe";
    char* argv[] = {path.data(), flag.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, path.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return false;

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
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}
