/*
 * Launches a program with posix_spawn, descriptors 0 to 2 opened on /dev/null in the child, and
 * collects its exit later; an ended child normally stays a zombie until a wait such as
 * waitForChild reaps it.
 */
#include "editor/QuietSpawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

pid_t spawnQuietly(const std::vector<std::string>& argv, ProgramLookup lookup)
{
    if (argv.empty() || argv.front().empty()) return -1;

    std::vector<std::string> arguments = argv; // posix_spawn takes non-const strings
    std::vector<char*> pointers;
    for (auto& argument : arguments)
        pointers.push_back(argument.data());
    // The null ends the list for posix_spawn. The pointers lead into `arguments`, which must stay
    // unchanged until the call is done.
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t child = -1;
    const int spawned =
        lookup == ProgramLookup::searchPath
            ? posix_spawnp(&child, pointers[0], &files, nullptr, pointers.data(), environ)
            : posix_spawn(&child, pointers[0], &files, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? child : -1;
}

int waitForChild(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}
