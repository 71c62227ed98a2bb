#include "editor/bridge/EventMessage.h"

namespace kavel
{

std::string jsonQuoted(std::string_view text)
{
    constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    for (const char c : text)
    {
        switch (c)
        {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\f':
            quoted += "\\f";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                quoted += "\\u00";
                quoted.push_back(hexDigits[static_cast<unsigned char>(c) >> 4]);
                quoted.push_back(hexDigits[static_cast<unsigned char>(c) & 0x0f]);
            }
            else
            {
                quoted.push_back(c);
            }
        }
    }
    quoted.push_back('"');
    return quoted;
}

std::string eventStreamMessage(std::string_view name, std::string_view value)
{
    return "data: {\"name\":" + jsonQuoted(name) + ",\"value\":" + jsonQuoted(value) + "}\n\n";
}

} // namespace kavel
