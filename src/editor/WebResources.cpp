/*
 * Looks up the page's files in two tables compiled into the plug-in. findWebResource() normalises
 * the path and picks the table, then findIn() scans it and returns a pointer to the embedded bytes
 * with a type taken from the requested name's ending.
 */
#include "editor/WebResources.h"

#include "BinaryData.h"
#include "WebData.h"

namespace
{
template <typename Lookup, typename OriginalName>
std::optional<WebResource> findIn(const juce::String& name, const char* const* names, int count,
                                  Lookup lookup, OriginalName originalName)
{
    for (int i = 0; i < count; ++i)
    {
        // Names are compared by original file name, but the bytes are fetched by the table's own
        // entry.
        if (name != juce::String::fromUTF8(originalName(names[i]))) continue;
        int size = 0;
        const char* data = lookup(names[i], size);
        if (data == nullptr) return std::nullopt;
        return WebResource{data, size, webMimeType(name)};
    }
    return std::nullopt;
}
} // namespace

juce::String webMimeType(const juce::String& name)
{
    if (name.endsWith(".html")) return "text/html; charset=utf-8";
    if (name.endsWith(".css")) return "text/css; charset=utf-8";
    if (name.endsWith(".js")) return "text/javascript; charset=utf-8";
    if (name.endsWith(".ttf")) return "font/ttf";
    return "application/octet-stream";
}

std::optional<WebResource> findWebResource(const juce::String& requested)
{
    juce::String path = requested.upToFirstOccurrenceOf("?", false, false);
    path = path.upToFirstOccurrenceOf("#", false, false);
    if (path.startsWith("/")) path = path.substring(1);
    // For "/?x=1" the query goes first, then the slash, which leaves nothing and so serves
    // index.html.
    if (path.isEmpty()) path = "index.html";

    // 6 is the length of "fonts/", so "fonts/a.ttf" is sought as "a.ttf".
    if (path.startsWith("fonts/"))
        return findIn(path.substring(6), KavelBinaryData::namedResourceList,
                      KavelBinaryData::namedResourceListSize, KavelBinaryData::getNamedResource,
                      KavelBinaryData::getNamedResourceOriginalFilename);
    return findIn(path, KavelWebData::namedResourceList, KavelWebData::namedResourceListSize,
                  KavelWebData::getNamedResource, KavelWebData::getNamedResourceOriginalFilename);
}
