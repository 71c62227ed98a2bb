#include "editor/LinkOpener.h"

#include "editor/Spawn.h"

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
    const auto command = openCommand(link);
    if (command.empty()) return false;
    const pid_t child = spawnQuietly(command, ProgramLookup::searchPath);
    if (child < 0) return false;
    // setsid --fork returns at once; reap it so it leaves no zombie.
    waitForChild(child);
    return true;
}
} // namespace links
