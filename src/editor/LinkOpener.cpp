#include "editor/LinkOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace links
{
bool isSafeWebLink(const juce::String& link)
{
    const juce::String scheme = "https://";
    // The host comes straight after the scheme ("https:///x" has none).
    if (!link.startsWithIgnoreCase(scheme) ||
        !juce::CharacterFunctions::isLetterOrDigit(link[scheme.length()]))
        return false;
    for (const auto c : link)
    {
        if (c <= 0x20 || c == 0x7f) return false; // white space and control characters
        if (juce::String("\"'`\\<>$").containsChar(c)) return false;
    }
    const juce::URL url(link);
    return url.isWellFormed() && url.getDomain().isNotEmpty();
}

std::vector<std::string> openCommand(const juce::String& link)
{
    if (!isSafeWebLink(link)) return {};
    return {"setsid", "--fork", "xdg-open", link.toStdString()};
}

bool openWebLink(const juce::String& link)
{
    auto command = openCommand(link);
    if (command.empty()) return false;

    std::vector<char*> argv;
    for (auto& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    // The opener talks to nobody: its standard streams go to /dev/null.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return false;

    // setsid --fork returns at once; reap it so it leaves no zombie.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return true;
}
} // namespace links
