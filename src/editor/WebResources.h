#pragma once

// The page's files, compiled into the plug-in: the page itself (KavelWebData)
// under its own names, and the fonts, the wordmark and the drum loop
// (KavelBinaryData) under "fonts/".

#include <juce_core/juce_core.h>

#include <optional>

struct WebResource
{
    const char* data = nullptr;
    int size = 0;
    juce::String mimeType;
};

// The resource for a path under the page's root: the path is cut at its first
// "?" and then its first "#", one leading "/" is dropped, an empty path means
// "index.html". Names match exactly (case matters); nothing else is served.
std::optional<WebResource> findWebResource(const juce::String& path);

// The MIME type for a requested name, from its ending.
juce::String webMimeType(const juce::String& name);
