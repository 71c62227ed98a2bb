// Pattern text as the library, the saved state, the clipboard and the page
// give it: reading never fails badly, and what reads back is canonical (its
// text reads again to the same pattern and the same text).

#include "FuzzCheck.h"
#include "ui/model/Pattern.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto pattern = kavel::Pattern::fromText(text);
    (void)kavel::quarterBeatsFromText(text);
    if (!pattern) return 0;

    const std::string canonical = pattern->toText();
    const auto again = kavel::Pattern::fromText(canonical);
    KAVEL_FUZZ_CHECK(again.has_value());
    KAVEL_FUZZ_CHECK(again->toText() == canonical);

    kavel::Pattern lengths = *pattern;
    (void)lengths.setLengthText(pattern->lengthText());
    return 0;
}
