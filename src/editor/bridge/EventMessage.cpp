/*
 * Both strings pass through jsonQuoted, which keeps a line break from ending the event early.
 */
#include "editor/bridge/EventMessage.h"

#include "ui/model/JsonQuoting.h"

namespace kavel
{

std::string eventStreamMessage(std::string_view name, std::string_view value)
{
    return "data: {\"name\":" + jsonQuoted(name) + ",\"value\":" + jsonQuoted(value) + "}\n\n";
}

} // namespace kavel
