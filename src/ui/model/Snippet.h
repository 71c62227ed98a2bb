#pragma once

// A piece lifted out of a pattern with its span, to be stamped elsewhere:
// what the editors copy and paste and what the library keeps as saved blocks.

#include "ui/model/Pattern.h"

#include <optional>
#include <string>

namespace kavel
{

struct Snippet
{
    int span = 1;    // ticks, 1..192
    Pattern pattern; // 1 bar, the lifted blocks moved to start at tick 0

    static Snippet lift(const Pattern& source, int from, int to, std::uint8_t laneMask);
    void stamp(Pattern& target, int at) const;

    // The pattern text with its length element replaced by the span.
    std::string toText() const;
    static std::optional<Snippet> fromText(const std::string& text);
};

} // namespace kavel
