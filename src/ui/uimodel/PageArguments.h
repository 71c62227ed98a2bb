#pragma once

// How the page's arguments are read into model values.

#include "ui/model/Pattern.h"

#include <string>

namespace kavel
{

// A pattern text, or the default pattern when it does not read.
Pattern patternOrDefault(const std::string& text);

// A `half` variant as the page passes it when drawing: 0 and up is a variant
// index; a negative value -(1 + 2 * round(speed * 1000) + keep) is a typed speed.
struct TypedVariant
{
    int variant = 0;
    bool typed = false;
    double speed = 1.0; // 0.05..3 when typed
    bool keep = false;
};
TypedVariant readHalfVariant(int value);

// A stand-alone block of the mode and variant over `ticks` ticks from tick 0,
// a typed speed already applied to a `half` block.
Block blockOf(Mode mode, int variant, int ticks);

// A pattern of the length text (the default length when it is refused), no blocks.
Pattern patternOfLength(const std::string& lengthText);

} // namespace kavel
