#pragma once

// Starting a child program, with no shell, for every place that starts one
// (the web view helper, its probe, the link opener, and the tests' programs).
// Whatever the host has open, blocked or ignored stays with the host: the
// child gets only the three standard streams it is given, an empty signal
// mask and the default handling of the signals that end a program. A child
// that outlives the editor (a browser started for a link) thus holds none of
// the host's audio devices, sockets or files.

#include <sys/types.h>

#include <string>
#include <vector>

enum class ProgramLookup
{
    exactPath,  // argv[0] is the program's path
    searchPath, // argv[0] is looked up in PATH
};

struct SpawnRequest
{
    static constexpr int nullDevice = -1;    // the stream reads or writes /dev/null
    static constexpr int inheritStream = -2; // the stream stays this process's own

    std::vector<std::string> argv;
    ProgramLookup lookup = ProgramLookup::exactPath;
    // The child's standard input, output and error: a descriptor of ours (it
    // becomes the child's stream; ours stays open), or one of the two above.
    int in = nullDevice;
    int out = nullDevice;
    int err = nullDevice;
    // "NAME=value" entries; this process's environment when not given.
    const std::vector<std::string>* environment = nullptr;
};

// Starts the program. Returns the child's process id, or -1 when nothing
// started (empty list, no such program, no resources).
pid_t spawnChild(const SpawnRequest& request);

// Starts a short-lived program with nothing to say: all three streams on
// /dev/null, so it can neither block on a pipe nor write into the host's
// terminal.
pid_t spawnQuietly(const std::vector<std::string>& argv, ProgramLookup lookup);

// Waits for `child` to end (through interruptions by signals) and returns its
// wait status, or -1 when it cannot be waited for.
int waitForChild(pid_t child);
