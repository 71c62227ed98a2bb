#pragma once

// Opening the maker's links (download page, news) in the desktop's browser.
// The link is handed to xdg-open as one argument of a process started
// without a shell, so no character in it can become a command; links that
// are not plain https addresses are refused before anything starts.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace links
{
// An https address with a host, no white space, no control characters and
// none of the quoting characters a shell script could trip over.
bool isSafeWebLink(const juce::String& link);

// The argument list that opens `link` (the program first), or an empty list
// when the link is refused. setsid --fork leaves the opener to the init
// process, so nothing of ours waits for the browser or leaves a zombie.
std::vector<std::string> openCommand(const juce::String& link);

// Starts openCommand(link); returns whether a process started.
bool openWebLink(const juce::String& link);
} // namespace links
