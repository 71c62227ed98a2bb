#pragma once

// Counts heap allocations and frees made on the calling thread from within
// the plug-in's own module while a watch is active. The host side of the
// framework's VST3 hosting allocates on its own account (channel pointer
// lists, MIDI event lists); only what the plug-in's code asks for counts.
// Needs AddressSanitizer's malloc hooks.

#include <string>

namespace kavel_soak
{
struct AllocationCounts
{
    long allocations = 0;
    long frees = 0;
};

// Finds the loaded module whose path ends in `moduleName`; false when none.
bool watchModule(const std::string& moduleName);

class PluginAllocationWatch
{
public:
    PluginAllocationWatch();
    ~PluginAllocationWatch();
    AllocationCounts counts() const;
};
} // namespace kavel_soak
