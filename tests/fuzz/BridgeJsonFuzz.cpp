// The page's packed values: "json:" unpacking of native-call arguments, and
// the JSON the editor writes back across the web view. Checks: unpacking
// never fails badly; any value written in the ASCII form is pure ASCII on one
// line and reads back to the same text.

#include "FuzzCheck.h"
#include "editor/WebJson.h"
#include "user/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // As the bridge takes a request's bytes.
    const juce::String text = jsontext::textFromUtf8(reinterpret_cast<const char*>(data), size);

    // The page's forms: the tagged string alone, in an array, and untagged.
    (void)webjson::unpackArguments(juce::var("json:" + text));
    (void)webjson::unpackArguments(juce::var(juce::Array<juce::var>{juce::var("json:" + text)}));
    (void)webjson::unpackArguments(juce::var(text));

    juce::var value;
    // The bridge's reader takes objects and arrays only (and turns away
    // numbers the framework's reader would overflow on).
    if (!jsontext::read(text, value) || !(value.isObject() || value.isArray())) return 0;
    const juce::String written = webjson::write(value, true);
    for (auto c = written.getCharPointer(); !c.isEmpty(); ++c)
        KAVEL_FUZZ_CHECK(*c >= 0x20 && *c < 0x7f);
    juce::var reread;
    KAVEL_FUZZ_CHECK(jsontext::read(written, reread));
    KAVEL_FUZZ_CHECK(webjson::write(reread, true) == written);
    KAVEL_FUZZ_CHECK(webjson::pack(value) == "json:" + written);
    return 0;
}
