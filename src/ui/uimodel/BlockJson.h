#pragma once

#include "ui/model/Pattern.h"
#include "ui/uimodel/JsonWriter.h"

namespace kavel
{

// Writes the pattern's blocks as the page's array of block objects.
void writeBlocks(JsonWriter& json, const Pattern& pattern);

} // namespace kavel
