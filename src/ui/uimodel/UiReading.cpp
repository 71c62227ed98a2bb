// Reading patterns and snippets for the page.

#include "ui/model/Catalogue.h"
#include "ui/model/Snippet.h"
#include "ui/uimodel/BlockJson.h"
#include "ui/uimodel/PageArguments.h"
#include "ui/uimodel/UiModel.h"

#include <unordered_map>

namespace kavel
{

namespace
{

// The page names every pattern it shows, and comparing with each factory
// pattern in turn means reading 193 texts per call. Patterns read from text
// are equal exactly when their canonical texts are, so one lookup by the
// canonical text finds the same first factory pattern.
std::string nameOf(const Pattern& pattern, const std::string& canonicalText)
{
    static const std::unordered_map<std::string, const char*> byText = []
    {
        std::unordered_map<std::string, const char*> names;
        for (const FactoryPattern& factory : factoryPatterns())
            if (const auto read = Pattern::fromText(factory.text))
                names.emplace(read->toText(), factory.name); // the first of equals wins
        return names;
    }();
    const auto found = byText.find(canonicalText);
    if (found != byText.end()) return found->second;
    return pattern.blockCount > 0 ? "Custom" : "Empty";
}

} // namespace

std::string UiModel::parse(const std::string& given)
{
    const Pattern pattern = patternOrDefault(given);
    JsonWriter json;
    json.beginObject();
    const std::string text = pattern.toText();
    json.key("text").value(text);
    json.key("length").value(pattern.lengthText());
    json.key("beats").number(pattern.beats());
    json.key("name").value(nameOf(pattern, text));
    json.key("blocks");
    writeBlocks(json, pattern);
    json.endObject();
    return json.take();
}

std::string UiModel::parseSnippet(const std::string& text)
{
    JsonWriter json;
    json.beginObject();
    const auto snippet = Snippet::fromText(text);
    if (!snippet)
    {
        json.key("text").value("");
        json.endObject();
        return json.take();
    }
    json.key("text").value(snippet->toText());
    json.key("span").value(snippet->span);
    json.key("blocks");
    writeBlocks(json, snippet->pattern);
    json.endObject();
    return json.take();
}

} // namespace kavel
