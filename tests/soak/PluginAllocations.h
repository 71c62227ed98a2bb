#pragma once

// Counts heap allocations and frees made on the calling thread while a watch
// is active, by whose code asked for them:
//
// - ours: a frame of the call stack lies in a function of the plug-in's own
//   code (the processor, engine, parameters and their listeners), even when
//   the framework did the allocating on our behalf;
// - the framework's: the call stack passes through the plug-in's module only
//   in the framework's own code. The VST3 wrapper compiled into the module
//   allocates on the audio thread on its own account: it copies a channel
//   map (a small vector) for every input bus of every block, and turns each
//   SysEx event into a MidiMessage on the heap before the processor sees it.
//   Nothing of ours runs there, so these are figures, not failures.
//
// The host side of the framework's VST3 hosting (channel pointer lists, MIDI
// event lists) never passes through the module and is not counted at all.
// Functions are told apart by the module's symbol table: a function whose
// outermost scope is juce, Steinberg, VST3, std or __gnu_cxx, or an
// unmangled one, is the framework's; anything else, or a frame with no
// symbol, is ours. Needs HeapWatch to see C allocations (AddressSanitizer).
// KAVEL_ALLOC_TRACE=1 prints the stack of every allocation counted as ours.

#include <string>
#include <string_view>

namespace kavel_soak
{
struct AllocationCounts
{
    long allocations = 0; // by our code
    long frees = 0;
    long frameworkAllocations = 0; // by the framework's code in the module
    long frameworkFrees = 0;
};

// Finds the loaded module whose path ends in `moduleName` and reads its
// function symbols; false when there is no such module or no hooks.
bool watchModule(const std::string& moduleName);

// True when a mangled function name belongs to the framework, the standard
// library or the C runtime rather than to the plug-in's own code.
bool isFrameworkSymbol(std::string_view mangled);

class PluginAllocationWatch
{
public:
    PluginAllocationWatch();
    ~PluginAllocationWatch();
    AllocationCounts counts() const;
};
} // namespace kavel_soak
