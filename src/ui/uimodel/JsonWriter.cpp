#include "ui/uimodel/JsonWriter.h"

#include "ui/model/JsonQuoting.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kavel
{

void JsonWriter::separate()
{
    if (afterKey)
    {
        afterKey = false;
        return;
    }
    if (filled.empty()) return;
    if (filled.back()) out += ',';
    filled.back() = true;
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    out += '{';
    filled.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    out += '}';
    filled.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    out += '[';
    filled.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    out += ']';
    filled.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    value(name);
    out += ':';
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text)
{
    separate();
    appendJsonQuoted(out, text);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
    separate();
    out += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(int whole)
{
    return value(std::int64_t(whole));
}

JsonWriter& JsonWriter::value(std::int64_t whole)
{
    separate();
    out += std::to_string(whole);
    return *this;
}

JsonWriter& JsonWriter::number(double measured)
{
    if (!std::isfinite(measured)) return null();
    separate();
    out += formatSixDigits(measured);
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    out += "null";
    return *this;
}

std::string formatSixDigits(double value)
{
    // Whole values below a million print as plain integers under "%.6g";
    // they are common (0, -1, whole beats) and far cheaper this way.
    if (std::abs(value) < 1e6 && value == std::trunc(value) && !(value == 0 && std::signbit(value)))
        return std::to_string(static_cast<long>(value));
    char digits[32];
#if defined(__cpp_lib_to_chars)
    // Defined to match printf's "%.6g" in the C locale, whatever locale is set.
    const auto written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    return std::string(digits, written.ptr);
#else
    // Only the JavaScript build lacks floating-point to_chars; its C library
    // has no locales, so printf always writes a '.'.
    const int length = std::snprintf(digits, sizeof digits, "%.6g", value);
    return std::string(digits, std::size_t(length > 0 ? length : 0));
#endif
}

} // namespace kavel
