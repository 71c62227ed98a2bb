#pragma once

// A small writer for the JSON texts the page reads. Keys come out in the order
// they are written; commas are placed by the writer. Fractional numbers are
// written with at most six significant digits, whole counts exactly, and
// anything that is not finite as null, whatever the process locale.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavel
{

class JsonWriter
{
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The next value belongs to this key of the open object.
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text ? text : "")); }
    JsonWriter& value(bool flag);
    // Ticks, indexes, chances, counts: always exact, never rounded.
    JsonWriter& value(int whole);
    JsonWriter& value(std::int64_t whole);
    // Measurements: "%.6g" form, null when not finite.
    JsonWriter& number(double measured);
    JsonWriter& null();

    const std::string& text() const { return out; }
    std::string take() { return std::move(out); }

private:
    void separate();

    std::string out;
    // One entry per open object or array: whether it already holds an element.
    std::vector<bool> filled;
    bool afterKey = false;
};

// "%.6g" of a finite value in the C locale's form ("0.5", "1e-07", "1.04858e+06").
std::string formatSixDigits(double value);

} // namespace kavel
