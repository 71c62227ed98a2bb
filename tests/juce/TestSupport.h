#pragma once

// Helpers for the JUCE-based tests: temporary folders, scoped environment
// variables and pumping the message loop until something happens.

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = "/tmp/kavel-test-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) folder = juce::File(pattern);
    }
    ~TempDir() { folder.deleteRecursively(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const juce::File& get() const { return folder; }
    juce::File child(const juce::String& path) const { return folder.getChildFile(path); }

private:
    juce::File folder;
};

class ScopedEnv
{
public:
    ScopedEnv(const char* n, std::optional<std::string> value) : name(n)
    {
        if (const char* old = std::getenv(n)) previous = old;
        if (value)
            ::setenv(n, value->c_str(), 1);
        else
            ::unsetenv(n);
    }
    ~ScopedEnv()
    {
        if (previous)
            ::setenv(name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// Runs the message loop until `done` holds or `timeoutMs` passes; returns done().
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() >= end) return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

// Runs the message loop for `ms` milliseconds.
inline void pumpFor(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}
