// The saved state: parameters, chain text and the twelve slots as pattern
// text, in the framework's binary wrapping of XML ("VC2!", length, text).

#include "plugin/KavelProcessor.h"
#include "plugin/ProductConfig.h"

namespace
{
constexpr const char* patternsTag = "Patterns";
constexpr const char* slotTag = "Slot";
constexpr int stateMagic = 0x21324356; // "VC2!" read as a little-endian word
} // namespace

void KavelProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    // Flushes the parameter values and copies the tree under the state's lock.
    juce::ValueTree copy = state.copyState();
    if (auto old = copy.getChildWithName(patternsTag); old.isValid())
        copy.removeChild(old, nullptr);
    juce::ValueTree patterns(patternsTag);
    for (int slot = 0; slot < kavel::PatternBank::numSlots; ++slot)
    {
        juce::ValueTree entry(slotTag);
        entry.setProperty("text", juce::String(editableBank[slot].toText()), nullptr);
        patterns.appendChild(entry, nullptr);
    }
    copy.appendChild(patterns, nullptr);
    copy.setProperty("pluginVersion", juce::String(kavelProductConfig().version), nullptr);

    const auto xml = copy.createXml();
    if (xml == nullptr) return;
    // Magic, little-endian length of the text, the text with the standard
    // header (lines wrapped at 60, "\r\n" line ends), a terminating zero.
    const juce::String text = xml->toString(juce::XmlElement::TextFormat());
    const auto utf8 = text.toUTF8();
    const auto length = std::uint32_t(utf8.sizeInBytes() - 1);
    destination.reset();
    juce::MemoryOutputStream out(destination, false);
    out.writeInt(stateMagic);
    out.writeInt(int(length));
    out.write(utf8.getAddress(), length);
    out.writeByte(0);
}

void KavelProcessor::setStateInformation(const void* data, int size)
{
    // copyXmlToBinary's form: magic, little-endian text length, the text.
    if (data == nullptr || size <= 8) return;
    const auto* bytes = static_cast<const char*>(data);
    if (int(juce::ByteOrder::littleEndianInt(bytes)) != stateMagic) return;
    const int stored = int(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (stored <= 0) return;
    const int length = std::min(stored, size - 8);
    const auto xml = juce::parseXML(juce::String::fromUTF8(bytes + 8, length));
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(state.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid()) return;
    // The tree takes the parameter state's own type so that later saves and
    // parameter look-ups keep working whatever the letter case of the file.
    juce::ValueTree restored(state.state.getType());
    restored.copyPropertiesAndChildrenFrom(tree, nullptr);

    if (auto patterns = restored.getChildWithName(patternsTag); patterns.isValid())
    {
        for (int slot = 0; slot < kavel::PatternBank::numSlots; ++slot)
        {
            const auto text = patterns.getChild(slot).getProperty("text").toString();
            const auto pattern =
                text.isEmpty() ? std::nullopt : kavel::Pattern::fromText(text.toStdString());
            editableBank[slot] = pattern ? *pattern : kavel::Pattern{};
        }
        restored.removeChild(patterns, nullptr);
    }
    // Takes the state's lock; the framework then sets every parameter from the tree.
    state.replaceState(restored);
    if (!state.state.hasProperty("chain")) state.state.setProperty("chain", defaultChain, nullptr);

    auditionSlot = -1;
    publishChain();
    publishBank();
    undo.clearUndoHistory();
    sendChangeMessage();
}
