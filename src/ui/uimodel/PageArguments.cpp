#include "ui/uimodel/PageArguments.h"

#include "ui/model/BlockTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kavel
{

Pattern patternOrDefault(const std::string& text)
{
    auto read = Pattern::fromText(text);
    return read ? std::move(*read) : Pattern{};
}

TypedVariant readHalfVariant(int value)
{
    TypedVariant v;
    if (value >= 0)
    {
        v.variant = value;
        return v;
    }
    // 64-bit so that the most negative int still decodes.
    const std::int64_t encoded = -std::int64_t(value) - 1;
    v.typed = true;
    v.speed = std::clamp(double(encoded / 2) / 1000.0, 0.05, 3.0);
    v.keep = encoded % 2 == 1;
    return v;
}

Block blockOf(Mode mode, int variant, int ticks)
{
    Block b;
    b.start = 0;
    b.length = std::uint8_t(std::clamp(ticks, 1, patternTicks));
    b.mode = mode;
    if (mode == Mode::half)
    {
        const TypedVariant typed = readHalfVariant(variant);
        if (typed.typed)
        {
            // Let the model pick the canonical form, as setSpeed would.
            Pattern scratch;
            scratch.paint(0, b.length, Mode::half, 0);
            scratch.setSpeed(0, typed.speed, typed.keep);
            return scratch.blocks[0];
        }
    }
    b.variant = std::uint8_t(isCurveMode(mode) ? 0 : validVariant(mode, variant));
    if (mode == Mode::half) canonicalSpeed(b);
    return b;
}

Pattern patternOfLength(const std::string& lengthText)
{
    Pattern p;
    p.setLengthText(lengthText); // a refused text leaves the default length
    return p;
}

} // namespace kavel
