#pragma once

// The editor settings file "ui_settings.json": the editor's size
// scale and the page's notice settings. One record per process.

#include <juce_core/juce_core.h>

struct Settings
{
    static constexpr float minScale = 0.75f;
    static constexpr float maxScale = 1.5f;

    float scale = 1.0f;                                           // always within 0.75..1.5
    juce::DynamicObject::Ptr notices = new juce::DynamicObject(); // free-form, written by the page
    juce::File file;                                              // where save() writes

    // "ui_settings.json" in the "orvoKavel" folder under the XDG configuration folder.
    static juce::File defaultFile();

    // Reads a settings file: a missing or corrupt file gives the defaults, a
    // scale out of range is clamped, "notices" that is not an object gives an
    // empty object. The record remembers the file for save().
    static Settings loadFrom(const juce::File& file);

    // Writes {"scale", "notices"} atomically; failures are silent.
    // Returns whether the file was written (for tests; callers may ignore it).
    bool save() const;

    static float clampScale(double s);
};

// The process's one record, loaded from defaultFile() on the first call.
// Message thread only (the first call is thread-safe).
Settings& settings();
