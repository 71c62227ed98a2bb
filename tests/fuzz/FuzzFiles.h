#pragma once

// A private folder per fuzzing process for the readers that take a file.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace kavelfuzz
{

inline juce::File scratchFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("kavel-fuzz-" + juce::String(int(::getpid())))
                     .getNonexistentSibling();
        f.createDirectory();
        return f;
    }();
    return folder;
}

// A file in the scratch folder holding exactly `data`.
inline juce::File fileWith(const char* name, const std::uint8_t* data, std::size_t size)
{
    const auto file = scratchFolder().getChildFile(name);
    file.replaceWithData(data, size);
    return file;
}

} // namespace kavelfuzz
