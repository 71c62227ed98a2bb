/*
 * Turns a small JSON file into a settings record and back. Loading starts from the defaults and
 * replaces only what it can use, so a step that fails returns the record as it stands. Both
 * directions pass the scale through the same clamp, and the process-wide record is filled once, on
 * first use.
 */
#include "user/Settings.h"

#include "user/UserFiles.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{

// The float's shortest decimal form as a double, so that 1.1f is written as
// 1.1 rather than 1.100000023841858.
double asWrittenDecimal(float f)
{
    char buffer[32];
    // to_chars writes no terminating zero, so one byte is held back for the one strtod needs.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, f).ptr;
    *end = 0;
    return std::strtod(buffer, nullptr);
}

} // namespace

juce::File Settings::defaultFile()
{
    return userfiles::productFolder().getChildFile("ui_settings.json");
}

float Settings::clampScale(double s)
{
    // NaN compares false with both limits and would pass through jlimit unchanged.
    if (!std::isfinite(s)) return 1.0f;
    return static_cast<float>(
        juce::jlimit(static_cast<double>(minScale), static_cast<double>(maxScale), s));
}

Settings Settings::loadFrom(const juce::File& file)
{
    Settings s;
    s.file = file;

    std::string bytes;
    if (userfiles::readWholeFile(file, bytes) != userfiles::ReadResult::ok) return s;

    juce::var root;
    if (!userfiles::parseJson(bytes, root)) return s;
    auto* obj = root.getDynamicObject();
    if (obj == nullptr) return s;

    if (obj->hasProperty("scale"))
    {
        const juce::var v = obj->getProperty("scale");
        // A string such as "1.2" or a bool keeps the default scale.
        if (v.isInt() || v.isInt64() || v.isDouble()) s.scale = clampScale(static_cast<double>(v));
    }
    if (auto* n = obj->getProperty("notices").getDynamicObject()) s.notices = n->clone();
    return s;
}

bool Settings::save() const
{
    auto* root = new juce::DynamicObject();
    juce::var rootVar(root);
    root->setProperty("scale", asWrittenDecimal(clampScale(scale)));
    root->setProperty("notices", notices != nullptr ? juce::var(notices->clone().get())
                                                    : juce::var(new juce::DynamicObject()));

    // The temporary file of the atomic write goes into this folder, so it has to exist first.
    file.getParentDirectory().createDirectory();
    const std::string text = userfiles::toJson(rootVar);
    return userfiles::writeAtomically(file, text.data(), text.size());
}

Settings& settings()
{
    static Settings record = Settings::loadFrom(Settings::defaultFile());
    return record;
}
