// Curve text as the library and the page give it: reading never fails badly,
// and what reads back is canonical.

#include "FuzzCheck.h"
#include "ui/model/Curve.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto curve = kavel::Curve::fromText(text);
    if (!curve) return 0;

    const std::string canonical = curve->toText();
    const auto again = kavel::Curve::fromText(canonical);
    KAVEL_FUZZ_CHECK(again.has_value());
    KAVEL_FUZZ_CHECK(again->toText() == canonical);
    return 0;
}
