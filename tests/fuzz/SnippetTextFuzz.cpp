// Block (snippet) text as the library and the clipboard give it: reading
// never fails badly, what reads back is canonical, and stamping it anywhere
// in a pattern stays within the pattern.

#include "FuzzCheck.h"
#include "ui/model/Snippet.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto snippet = kavel::Snippet::fromText(text);
    if (!snippet) return 0;

    const std::string canonical = snippet->toText();
    const auto again = kavel::Snippet::fromText(canonical);
    KAVEL_FUZZ_CHECK(again.has_value());
    KAVEL_FUZZ_CHECK(again->toText() == canonical);

    // The stamp position comes from the input too, so every tick is tried.
    kavel::Pattern target;
    const int at = size > 0 ? data[0] % 192 : 0;
    snippet->stamp(target, at);
    KAVEL_FUZZ_CHECK(kavel::Pattern::fromText(target.toText()).has_value());
    return 0;
}
