// The page's native calls as the HTTP bridge receives them (a JSON object
// {name, params, resultId}, its params often one "json:" string), answered by
// the editor's bridge over a real processor. Clipboard, links and resizing
// stay inside the fuzzer; the library and settings files in a private folder.
// Checks: no call fails badly, and every answer is one line of ASCII JSON.

#include "FuzzCheck.h"
#include "FuzzProcessor.h"
#include "editor/WebBridge.h"
#include "user/JsonText.h"

namespace
{

WebBridge& bridge()
{
    static WebBridge* instance = []
    {
        WebBridge::Platform platform;
        platform.copyText = [](const juce::String&) {};
        platform.pasteText = [] { return juce::String("orvoKavel pattern: 1|"); };
        platform.openLink = [](const juce::String& link)
        { KAVEL_FUZZ_CHECK(link.startsWith("https://")); };
        platform.resize = [](float) {};
        return new WebBridge(
            kavelfuzz::processor(), [](const juce::String&, const juce::String&) {}, platform,
            kavelfuzz::scratchFolder().getChildFile("user_presets.json"));
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // As the editor takes a request body's bytes.
    const juce::String call = jsontext::textFromUtf8(reinterpret_cast<const char*>(data), size);
    const juce::String answer = bridge().invokeJson(call);
    for (auto c = answer.getCharPointer(); !c.isEmpty(); ++c)
        KAVEL_FUZZ_CHECK(*c >= 0x20 && *c < 0x7f);
    juce::var parsed;
    KAVEL_FUZZ_CHECK(juce::JSON::parse(answer, parsed).wasOk());
    return 0;
}
