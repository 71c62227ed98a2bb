// Saved states as hosts hand them back, which may come from another version,
// another plug-in or a damaged project file. The first byte picks the form:
//   even: the bytes go to setStateInformation as they are;
//   odd:  the bytes are a VST3 host's whole chunk, unwrapped as the
//         framework's VST3 wrapper does before it calls setStateInformation
//         (the plug-in's own state, then zero or more bytes of the wrapper's
//         private data, its 64-bit size and "JUCEPrivateData").
// Checks: loading never fails badly, and a state saved after loading loads
// back to the same saved state.
//
// With KAVEL_FUZZ_WRITE_SEEDS=<folder> set, the target first writes real
// saved states (both forms) there for the corpus.

#include "FuzzCheck.h"
#include "FuzzProcessor.h"
#include "ui/model/Catalogue.h"

#include <cstring>

namespace
{

constexpr char privateDataTag[] = "JUCEPrivateData";
constexpr std::size_t tagSize = sizeof privateDataTag - 1;

// The plug-in's part of a VST3 chunk, as the wrapper finds it; nothing when
// the wrapper would pass nothing on.
std::optional<juce::MemoryBlock> pluginPartOf(const char* chunk, std::size_t size)
{
    if (size >= tagSize + sizeof(std::uint64_t) &&
        std::memcmp(chunk + size - tagSize, privateDataTag, tagSize) == 0)
    {
        std::uint64_t privateSize = 0;
        std::memcpy(&privateSize, chunk + size - tagSize - sizeof privateSize, sizeof privateSize);
        privateSize = juce::ByteOrder::swapIfBigEndian(privateSize);
        // The trailer is the private data, its size and the tag, after a
        // zero 64-bit word. (A size beyond the chunk makes the wrapper itself
        // read out of bounds; no host writes one, so it is not followed.)
        const std::uint64_t trailer = privateSize + tagSize + 2 * sizeof(std::uint64_t);
        if (trailer > size) return std::nullopt;
        size -= trailer;
    }
    if (size == 0) return std::nullopt;
    return juce::MemoryBlock(chunk, size);
}

// What the VST3 wrapper stores: the plug-in's state and its trailer (an
// empty private part, as when the plug-in has its own bypass parameter).
juce::MemoryBlock vst3Chunk(const juce::MemoryBlock& state)
{
    juce::MemoryOutputStream out;
    out.write(state.getData(), state.getSize());
    out.writeInt64(0);
    out.writeInt64(0);
    out << privateDataTag;
    return out.getMemoryBlock();
}

void writeSeeds(const juce::File& folder)
{
    auto& p = kavelfuzz::processor();
    folder.createDirectory();
    const auto& factory = kavel::factoryPatterns();
    for (std::size_t k = 0; k < 8 && k < factory.size(); ++k)
    {
        const auto pattern = kavel::Pattern::fromText(factory[k * factory.size() / 8].text);
        if (pattern) p.setPattern(int(k % 12), *pattern, false);
        juce::MemoryBlock state;
        p.getStateInformation(state);
        juce::MemoryBlock raw;
        raw.append("\0", 1);
        raw.append(state.getData(), state.getSize());
        folder.getChildFile("raw-" + juce::String(k)).replaceWithData(raw.getData(), raw.getSize());
        juce::MemoryBlock framed;
        framed.append("\1", 1);
        const auto chunk = vst3Chunk(state);
        framed.append(chunk.getData(), chunk.getSize());
        folder.getChildFile("vst3-" + juce::String(k))
            .replaceWithData(framed.getData(), framed.getSize());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("KAVEL_FUZZ_WRITE_SEEDS"))
        writeSeeds(juce::File(juce::String::fromUTF8(seeds)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    auto& p = kavelfuzz::processor();
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    const std::size_t length = size - 1;

    if ((data[0] & 1) == 0)
    {
        // Copied so that reading past the end is caught.
        const juce::MemoryBlock state(bytes, length);
        p.setStateInformation(state.getData(), int(state.getSize()));
    }
    else if (const auto part = pluginPartOf(bytes, length))
    {
        p.setStateInformation(part->getData(), int(part->getSize()));
    }

    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    p.setStateInformation(saved.getData(), int(saved.getSize()));
    juce::MemoryBlock again;
    p.getStateInformation(again);
    KAVEL_FUZZ_CHECK(again == saved);
    return 0;
}
