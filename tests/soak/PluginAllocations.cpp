/*
 * Counts the heap allocations and frees made on one thread while code of a chosen loaded module is
 * on the call stack, split into the module's own code and framework code. watchModule comes first:
 * it finds the module in memory and builds a sorted table of its functions from the ELF symbols. A
 * PluginAllocationWatch then installs an observer that walks the stack at each heap event and
 * looks the addresses up in that table. The table is shared by all threads without a lock, so it
 * must not be rebuilt during a watch; the flag and the counters belong to each thread.
 */
#include "PluginAllocations.h"

#include "HeapWatch.h"

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand; the sanitizer's runtime supplies it in such builds.
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace kavel_soak
{
namespace
{
// Addresses as loaded in this process, with end just past the last byte. ours is false for
// framework and C symbols.
struct Function
{
    std::uintptr_t start, end;
    bool ours;
};

// Range of the module's executable segments. While both are zero no address falls inside, so
// events count for nobody.
std::uintptr_t moduleStart = 0, moduleEnd = 0;
std::string modulePath;
std::vector<Function> functions; // sorted by start; read while no watch is active
// The observer can be called from other threads as well; their events are dropped because this
// flag is set only on the thread that created the watch.
thread_local bool watching = false;
thread_local AllocationCounts counted;

// Takes the last function starting at or before pc, then checks its end. With functions at 100 to
// 150 and 200 to 260, 210 finds the second, while 170 lies in the gap and gives null.
const Function* functionAt(std::uintptr_t pc)
{
    auto after = std::upper_bound(functions.begin(), functions.end(), pc,
                                  [](std::uintptr_t p, const Function& f) { return p < f.start; });
    if (after == functions.begin()) return nullptr;
    const Function& f = *std::prev(after);
    return pc < f.end ? &f : nullptr;
}

enum class Owner
{
    none, // the stack never enters the module
    framework,
    ours
};

// Walks from the innermost frame outwards. One frame of the module's own code decides for ours,
// even if framework code made the actual call. An address in the module without a known function
// also counts as ours, so gaps in the symbols show up as counts instead of hiding them.
Owner ownerOfCurrentStack()
{
    void* frames[128];
    const int depth = backtrace(frames, 128);
    Owner owner = Owner::none;
    for (int k = 0; k < depth; ++k)
    {
        const auto pc = reinterpret_cast<std::uintptr_t>(frames[k]);
        if (pc < moduleStart || pc >= moduleEnd) continue;
        // A return address may lie just past the end of its calling function.
        const Function* function = functionAt(pc - 1);
        if (function == nullptr || function->ours) return Owner::ours;
        owner = Owner::framework;
    }
    return owner;
}

// Runs in the middle of heap calls, so the lookup works only with the table built earlier and an
// array on the stack.
void note(kavel_test::HeapEvent event)
{
    if (!watching) return;
    const bool allocation = event == kavel_test::HeapEvent::allocation;
    switch (ownerOfCurrentStack())
    {
    case Owner::ours:
        ++(allocation ? counted.allocations : counted.frees);
#if defined(__SANITIZE_ADDRESS__)
        // The environment is read once, at the first event that counts as ours.
        if (static const bool trace = std::getenv("KAVEL_ALLOC_TRACE") != nullptr; trace)
            __sanitizer_print_stack_trace();
#endif
        break;
    case Owner::framework:
        ++(allocation ? counted.frameworkAllocations : counted.frameworkFrees);
        break;
    case Owner::none:
        break;
    }
}

struct Search
{
    const char* name = "";
    bool found = false;
    std::uintptr_t base = 0, start = 0, end = 0;
    std::string path;
};

// Callback for dl_iterate_phdr, where a nonzero result ends the search. The name is compared with
// the end of the loaded path, so a bare file name is enough.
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
        // Several executable segments are merged into one range; a start of 0 means none has been
        // seen yet.
        if (search->start == 0 || start < search->start) search->start = start;
        search->end = std::max(search->end, std::uintptr_t(start + header.p_memsz));
        search->found = true;
    }
    search->base = info->dlpi_addr;
    search->path = info->dlpi_name;
    return search->found ? 1 : 0;
}

// The module's function symbols with their owners, from its full symbol
// table (or the dynamic one when the file is stripped).
std::vector<Function> readFunctions(const std::string& path, std::uintptr_t base)
{
    std::vector<Function> found;
    const int file = open(path.c_str(), O_RDONLY);
    // Any failure gives an empty table. Every frame in the module then counts as ours.
    if (file < 0) return found;
    struct stat status
    {
    };
    void* mapped = MAP_FAILED;
    if (fstat(file, &status) == 0 && std::size_t(status.st_size) > sizeof(Elf64_Ehdr))
        mapped = mmap(nullptr, std::size_t(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
    close(file);
    if (mapped == MAP_FAILED) return found;
    const auto* bytes = static_cast<const unsigned char*>(mapped);
    const std::size_t size = std::size_t(status.st_size);
    const auto& elf = *reinterpret_cast<const Elf64_Ehdr*>(bytes);
    const bool sane = std::memcmp(elf.e_ident, ELFMAG, SELFMAG) == 0 &&
                      elf.e_ident[EI_CLASS] == ELFCLASS64 &&
                      elf.e_shoff + std::size_t(elf.e_shnum) * sizeof(Elf64_Shdr) <= size;
    if (sane)
    {
        const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes + elf.e_shoff);
        const Elf64_Shdr* table = nullptr;
        // The second type is tried only if the first has found no table.
        for (const Elf64_Word wanted : {Elf64_Word(SHT_SYMTAB), Elf64_Word(SHT_DYNSYM)})
            for (int k = 0; k < elf.e_shnum && table == nullptr; ++k)
                if (sections[k].sh_type == wanted) table = &sections[k];
        if (table != nullptr && table->sh_link < elf.e_shnum &&
            table->sh_offset + table->sh_size <= size)
        {
            const auto& strings = sections[table->sh_link];
            const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes + table->sh_offset);
            const std::size_t count = table->sh_size / sizeof(Elf64_Sym);
            for (std::size_t k = 0; k < count; ++k)
            {
                const auto& symbol = symbols[k];
                // Leaves out data, imports that are defined elsewhere, and symbols without a size,
                // which could not contain an address.
                if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_size == 0 ||
                    symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size)
                    continue;
                const char* name =
                    reinterpret_cast<const char*>(bytes + strings.sh_offset + symbol.st_name);
                // Symbol values are relative to the module, so the load address is added to match
                // the addresses on the stack.
                const std::uintptr_t start = base + symbol.st_value;
                found.push_back({start, start + symbol.st_size, !isFrameworkSymbol(name)});
            }
        }
    }
    munmap(mapped, size);
    // functionAt does a binary search and needs this order.
    std::sort(found.begin(), found.end(),
              [](const Function& a, const Function& b) { return a.start < b.start; });
    return found;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}
} // namespace

// Judges a mangled name by its outermost namespace or class. _ZN4juce6StringC1Ev loses _Z and N,
// then the length 4 selects juce, which gives true; _ZNK5kavel7Pattern6toTextEv selects kavel and
// gives false. A name without a length, such as _Znwm, leaves nothing to compare and counts as
// ours.
bool isFrameworkSymbol(std::string_view m)
{
    if (!startsWith(m, "_Z")) return true; // C and compiler-generated
    m.remove_prefix(2);
    // A thunk (_ZThn16_N...) belongs to the function it leads to, a local
    // entity (_ZZ<function>E...) to the function it sits in.
    if (startsWith(m, "T"))
    {
        const auto nested = m.find('N');
        if (nested == std::string_view::npos) return false;
        m.remove_prefix(nested);
    }
    while (startsWith(m, "Z"))
        m.remove_prefix(1);
    if (startsWith(m, "L")) m.remove_prefix(1);
    if (startsWith(m, "N"))
    {
        // The letters after N are qualifiers of a member function, such as K for const, and stand
        // before the first name.
        m.remove_prefix(1);
        while (!m.empty() && std::string_view("rVKRO").find(m.front()) != std::string_view::npos)
            m.remove_prefix(1);
    }
    if (startsWith(m, "S")) return true; // std:: and its abbreviations
    std::size_t digits = 0, length = 0;
    while (digits < m.size() && m[digits] >= '0' && m[digits] <= '9')
        length = length * 10 + std::size_t(m[digits++] - '0');
    const auto outer = m.substr(digits, length);
    for (const std::string_view framework :
         {"juce", "Steinberg", "VST3", "__gnu_cxx", "__cxxabiv1"})
        if (outer == framework) return true;
    return false;
}

// Call before creating a watch. The symbols are read again only if the module's path or address
// has changed. False means that the module is not loaded or that the heap watch does not see C
// allocations, in which case counts of zero would prove nothing.
bool watchModule(const std::string& moduleName)
{
    Search search;
    search.name = moduleName.c_str();
    dl_iterate_phdr(findModule, &search);
    if (!search.found) return false;
    if (search.start != moduleStart || search.path != modulePath)
    {
        functions = readFunctions(search.path, search.base);
        moduleStart = search.start;
        moduleEnd = search.end;
        modulePath = search.path;
    }
    // The unwinder loads itself on first use, which allocates: do it now.
    void* frames[4];
    backtrace(frames, 4);
    return kavel_test::heapWatchSeesCAllocations();
}

// Counters and flag are ready before the observer is installed, and the destructor undoes this in
// reverse. Use one watch at a time: a second on the same thread would clear the counts, and its
// end would remove the observer.
PluginAllocationWatch::PluginAllocationWatch()
{
    counted = {};
    watching = true;
    kavel_test::observeHeap(note);
}

PluginAllocationWatch::~PluginAllocationWatch()
{
    kavel_test::observeHeap(nullptr);
    watching = false;
}

// Must be called on the thread that created the watch, since another thread would read its own
// counters.
AllocationCounts PluginAllocationWatch::counts() const
{
    return counted;
}
} // namespace kavel_soak
