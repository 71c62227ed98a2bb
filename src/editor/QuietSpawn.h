#pragma once

// Starting a short-lived helper program with no shell and nothing to say: its
// standard streams go to /dev/null, so it can neither block on a pipe nor
// write into the host's terminal.

#include <sys/types.h>

#include <string>
#include <vector>

enum class ProgramLookup
{
    exactPath,  // argv[0] is the program's path
    searchPath, // argv[0] is looked up in PATH
};

// Starts argv[0] with the arguments after it. Returns the child's process id,
// or -1 when nothing started (empty list, no such program, no resources).
pid_t spawnQuietly(const std::vector<std::string>& argv, ProgramLookup lookup);

// Waits for `child` to end (through interruptions by signals) and returns its
// wait status, or -1 when it cannot be waited for.
int waitForChild(pid_t child);
