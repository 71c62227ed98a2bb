/*
 * Turns a SpawnRequest into one posix_spawn call. The arguments and any given environment are
 * copied into local strings, the streams become file actions that run in the child before the
 * program does, and the spawn attributes reset its signals. spawnQuietly takes the same path with
 * the request's default streams. The process id that either returns can go to waitForChild, which
 * reaps the ended child.
 */
#include "editor/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace
{
// The result points into `strings`, so that vector must outlive it and stay unmodified.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void setStream(posix_spawn_file_actions_t& actions, int source, int target)
{
    if (source == SpawnRequest::inheritStream) return;
    if (source == SpawnRequest::nullDevice)
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null",
                                         target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, source, target);
}
} // namespace

pid_t spawnChild(const SpawnRequest& request)
{
    if (request.argv.empty() || request.argv.front().empty()) return -1;

    std::vector<std::string> arguments = request.argv; // posix_spawn takes non-const strings
    auto argv = pointersTo(arguments);
    std::vector<std::string> variables;
    std::vector<char*> envp;
    if (request.environment != nullptr)
    {
        variables = *request.environment;
        envp = pointersTo(variables);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    setStream(actions, request.in, STDIN_FILENO);
    setStream(actions, request.out, STDOUT_FILENO);
    setStream(actions, request.err, STDERR_FILENO);
    // File actions run in the order they were added: closing everything from descriptor 3 up any
    // earlier would close the sources that the dup2 actions still need.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Without these flags posix_spawn ignores the mask and the default set filled in below.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // An ignored signal stays ignored across exec, so a host that ignores SIGPIPE, say, would
    // otherwise pass that on to the child.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD})
        sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &signals);

    char** environment = request.environment != nullptr ? envp.data() : environ;
    pid_t child = -1;
    const int error =
        request.lookup == ProgramLookup::searchPath
            ? posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environment)
            : posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? child : -1;
}

pid_t spawnQuietly(const std::vector<std::string>& argv, ProgramLookup lookup)
{
    SpawnRequest request;
    request.argv = argv;
    request.lookup = lookup;
    return spawnChild(request);
}

int waitForChild(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}
