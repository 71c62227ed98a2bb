/*
 * Turns juce::var trees into compact JSON and unwraps the argument lists the page sends. Writing
 * goes through one recursive function that appends to a single memory stream, with the asciiOnly
 * choice handed down unchanged to strings and object keys at every depth. Reading goes the other
 * way: the tagged text is parsed and used only if it yields an array.
 */
#include "editor/WebJson.h"

#include "ui/model/JsonQuoting.h"
#include "user/JsonText.h"

#include <cmath>

namespace webjson
{
namespace
{
constexpr const char* tag = "json:";

void writeString(juce::MemoryOutputStream& out, const juce::String& text, bool asciiOnly)
{
    const std::string quoted = kavel::jsonQuoted(text.toStdString(), asciiOnly);
    out.write(quoted.data(), quoted.size());
}

// Recurses once per nesting level, so the value must not contain itself. Kinds with no branch
// here, such as void, come out as null.
void writeValue(juce::MemoryOutputStream& out, const juce::var& v, bool asciiOnly)
{
    if (v.isString())
        writeString(out, v.toString(), asciiOnly);
    else if (v.isBool())
        out << (bool(v) ? "true" : "false");
    else if (v.isInt() || v.isInt64())
        out << juce::String(juce::int64(v));
    else if (v.isDouble())
        out << (std::isfinite(double(v)) ? juce::String(jsontext::number(double(v))) : "null");
    else if (const auto* array = v.getArray())
    {
        out << '[';
        for (int i = 0; i < array->size(); ++i)
        {
            if (i > 0) out << ',';
            writeValue(out, array->getReference(i), asciiOnly);
        }
        out << ']';
    }
    else if (auto* object = v.getDynamicObject())
    {
        out << '{';
        bool first = true;
        for (const auto& property : object->getProperties())
        {
            if (!first) out << ',';
            first = false;
            writeString(out, property.name.toString(), asciiOnly);
            out << ':';
            writeValue(out, property.value, asciiOnly);
        }
        out << '}';
    }
    else
        out << "null";
}
} // namespace

juce::String write(const juce::var& value, bool asciiOnly)
{
    juce::MemoryOutputStream out;
    writeValue(out, value, asciiOnly);
    return out.toUTF8();
}

juce::String pack(const juce::var& value)
{
    return tag + write(value, true);
}

juce::Array<juce::var> unpackArguments(const juce::var& params)
{
    juce::Array<juce::var> given;
    if (const auto* array = params.getArray())
        given = *array;
    else if (!params.isVoid() && !params.isUndefined())
        given.add(params);

    if (given.size() == 1 && given[0].isString())
    {
        const juce::String text = given[0].toString();
        if (text.startsWith(tag))
        {
            juce::var parsed;
            // 5 is the length of the tag, so the two must change together. "json:[1,2]" gives two
            // arguments, while "json:7" parses but is no array and falls through to the original
            // string.
            if (jsontext::read(text.substring(5), parsed))
                if (const auto* array = parsed.getArray()) return *array;
        }
    }
    return given;
}
} // namespace webjson
