#include "PluginAllocations.h"

#include <execinfo.h>
#include <link.h>

#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*,
                                                                  std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace kavel_soak
{
namespace
{
std::uintptr_t moduleStart = 0, moduleEnd = 0;
thread_local bool watching = false;
thread_local bool inHook = false;
thread_local AllocationCounts counted;

// True when a frame of the current call stack lies in the plug-in's module.
bool calledFromModule()
{
    void* frames[96];
    const int depth = backtrace(frames, 96);
    for (int k = 0; k < depth; ++k)
    {
        const auto pc = reinterpret_cast<std::uintptr_t>(frames[k]);
        if (pc >= moduleStart && pc < moduleEnd) return true;
    }
    return false;
}

void note(long AllocationCounts::*field)
{
    if (!watching || inHook) return;
    inHook = true;
    if (calledFromModule()) ++(counted.*field);
    inHook = false;
}

#if defined(__SANITIZE_ADDRESS__)
void mallocHook(const volatile void*, std::size_t)
{
    note(&AllocationCounts::allocations);
}
void freeHook(const volatile void*)
{
    note(&AllocationCounts::frees);
}
#endif

struct Search
{
    const char* name;
    bool found = false;
};

int findModule(dl_phdr_info* info, std::size_t, void* data)
{
    auto* search = static_cast<Search*>(data);
    const std::size_t length = std::strlen(info->dlpi_name), nameLength = std::strlen(search->name);
    if (length < nameLength ||
        std::strcmp(info->dlpi_name + length - nameLength, search->name) != 0)
        return 0;
    for (int k = 0; k < info->dlpi_phnum; ++k)
    {
        const auto& header = info->dlpi_phdr[k];
        if (header.p_type != PT_LOAD || !(header.p_flags & PF_X)) continue;
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        if (moduleStart == 0 || start < moduleStart) moduleStart = start;
        if (start + header.p_memsz > moduleEnd) moduleEnd = start + header.p_memsz;
        search->found = true;
    }
    return search->found ? 1 : 0;
}
} // namespace

bool watchModule(const std::string& moduleName)
{
    moduleStart = moduleEnd = 0;
    Search search{moduleName.c_str()};
    dl_iterate_phdr(findModule, &search);
    // The unwinder loads itself on first use, which allocates: do it now.
    void* frames[4];
    backtrace(frames, 4);
#if defined(__SANITIZE_ADDRESS__)
    static const int installed = __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);
    return search.found && installed != 0;
#else
    return false;
#endif
}

PluginAllocationWatch::PluginAllocationWatch()
{
    counted = {};
    watching = true;
}

PluginAllocationWatch::~PluginAllocationWatch()
{
    watching = false;
}

AllocationCounts PluginAllocationWatch::counts() const
{
    return counted;
}
} // namespace kavel_soak
