// The saved state: parameters, chain text and the twelve slots as pattern
// text, in the framework's binary wrapping of XML ("VC2!", length, text).
//
// Hosts may save or load from a thread other than the message thread. A save
// copies what it needs under the session lock, which the message thread holds
// while it edits. A load takes effect at once on any thread: parameters,
// chain and the slots the audio thread plays. Only the editors' copy of the
// slots, which they read on the message thread without locking, changes on
// the message thread; until then saves return the loaded slots.

#include "plugin/KavelProcessor.h"
#include "plugin/ProductConfig.h"
#include "user/JsonText.h"

#include <utility>
#include <vector>

namespace
{
constexpr const char* patternsTag = "Patterns";
constexpr const char* slotTag = "Slot";
constexpr int stateMagic = 0x21324356; // "VC2!" read as a little-endian word

bool onMessageThread()
{
    // Without a message manager there is no other thread to defer to.
    const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages == nullptr || messages->isThisTheMessageThread();
}
} // namespace

void KavelProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    juce::ValueTree copy;
    kavel::PatternBank slots;
    {
        const std::scoped_lock lock(sessionLock);
        // Flushes the parameter values and copies the tree under the
        // framework's own lock.
        copy = state.copyState();
        // The chain, then the version: the same order whatever the tree held.
        copy.removeProperty("pluginVersion", nullptr);
        copy.setProperty("chain", chain, nullptr);
        slots = pendingBank.value_or(editableBank);
    }
    if (auto old = copy.getChildWithName(patternsTag); old.isValid())
        copy.removeChild(old, nullptr);
    juce::ValueTree patterns(patternsTag);
    for (int slot = 0; slot < kavel::PatternBank::numSlots; ++slot)
    {
        juce::ValueTree entry(slotTag);
        entry.setProperty("text", juce::String(slots[slot].toText()), nullptr);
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

namespace
{
// The XML reader keeps an attribute written twice in one tag twice, and the
// tree made from it then answers with the first while a save writes the last.
// Keep only the last, as a save and a second load would.
void keepLastOfRepeatedAttributes(juce::XmlElement& element)
{
    const int count = element.getNumAttributes();
    std::vector<std::pair<juce::String, juce::String>> attributes;
    for (int i = 0; i < count; ++i)
        attributes.emplace_back(element.getAttributeName(i), element.getAttributeValue(i));
    element.removeAllAttributes();
    for (const auto& [name, value] : attributes)
        element.setAttribute(name, value);
    for (auto* child : element.getChildIterator())
        keepLastOfRepeatedAttributes(*child);
}
} // namespace

std::optional<KavelProcessor::LoadedState> KavelProcessor::readState(const void* data,
                                                                     int size) const
{
    // copyXmlToBinary's form: magic, little-endian text length, the text.
    if (data == nullptr || size <= 8) return std::nullopt;
    const auto* bytes = static_cast<const char*>(data);
    if (int(juce::ByteOrder::littleEndianInt(bytes)) != stateMagic) return std::nullopt;
    const int stored = int(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (stored <= 0) return std::nullopt;
    const int length = std::min(stored, size - 8);
    // Only well-formed UTF-8 (other text reads as empty): the framework's
    // strings read invalid text past its end, and keep overlong forms that
    // its XML reader takes differently the next time.
    const auto xml = juce::parseXML(jsontext::textFromUtf8(bytes + 8, std::size_t(length)));
    const juce::Identifier type(stateType);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(type.toString())) return std::nullopt;

    keepLastOfRepeatedAttributes(*xml);
    auto tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid()) return std::nullopt;
    // The tree takes the parameter state's own type so that later saves and
    // parameter look-ups keep working whatever the letter case of the file.
    LoadedState loaded{juce::ValueTree(type), {}, std::nullopt};
    loaded.tree.copyPropertiesAndChildrenFrom(tree, nullptr);

    if (auto patterns = loaded.tree.getChildWithName(patternsTag); patterns.isValid())
    {
        kavel::PatternBank slots;
        for (int slot = 0; slot < kavel::PatternBank::numSlots; ++slot)
        {
            const auto text = patterns.getChild(slot).getProperty("text").toString();
            const auto pattern =
                text.isEmpty() ? std::nullopt : kavel::Pattern::fromText(text.toStdString());
            slots[slot] = pattern ? *pattern : kavel::Pattern{};
        }
        loaded.bank = std::move(slots);
    }
    // Only the first list of slots counts; any further one would stay in the
    // parameter tree and be saved beside the bank, to be read in its place
    // by the next load.
    for (auto extra = loaded.tree.getChildWithName(patternsTag); extra.isValid();
         extra = loaded.tree.getChildWithName(patternsTag))
        loaded.tree.removeChild(extra, nullptr);
    loaded.chain = loaded.tree.getProperty("chain", defaultChain).toString();
    loaded.tree.removeProperty("chain", nullptr);

    // A parameter the file lacks, or whose value it lacks, takes its default,
    // written into the tree, so that what a load leaves is saved whole and a
    // second load of that save changes nothing.
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr) continue;
        auto entry = loaded.tree.getChildWithProperty("id", ranged->paramID);
        if (!entry.isValid())
        {
            entry = juce::ValueTree("PARAM");
            entry.setProperty("id", ranged->paramID, nullptr);
            loaded.tree.appendChild(entry, nullptr);
        }
        if (!entry.hasProperty("value"))
            entry.setProperty("value", ranged->convertFrom0to1(ranged->getDefaultValue()), nullptr);
    }
    return loaded;
}

void KavelProcessor::setStateInformation(const void* data, int size)
{
    auto loaded = readState(data, size);
    if (!loaded) return;
    const bool messageThread = onMessageThread();
    // The framework's replacement takes its own lock and sets every parameter
    // from the tree; it is safe on any thread.
    state.replaceState(loaded->tree);
    {
        const std::scoped_lock lock(sessionLock);
        chain = juce::String(chain::normalise(loaded->chain.toStdString()));
        publishChain();
        if (loaded->bank)
        {
            if (messageThread)
            {
                editableBank = std::move(*loaded->bank);
            }
            else
            {
                // Plays at once; the editors read the bank on the message
                // thread without locking, so it changes there.
                snapshots.publish(std::make_unique<kavel::PatternBank>(*loaded->bank));
                pendingBank = std::move(*loaded->bank);
            }
        }
    }
    if (messageThread)
        finishLoad();
    else
        triggerAsyncUpdate();
}

void KavelProcessor::handleAsyncUpdate()
{
    finishLoad();
}

void KavelProcessor::finishLoad()
{
    {
        const std::scoped_lock lock(sessionLock);
        if (pendingBank)
        {
            editableBank = std::move(*pendingBank);
            pendingBank.reset();
        }
    }
    auditionSlot = -1;
    publishBank();
    undo.clearUndoHistory();
    sendChangeMessage();
}
