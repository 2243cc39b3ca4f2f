// The memory facts of a POSIX system that tells only its physical memory.
//
// sysconf gives the number of physical pages and their size on every POSIX
// system; that is the fact the budget falls back on where the system tells
// nothing of what is available. Linux reads more (memory_facts_linux.cpp) and
// takes only `physical_memory` from here; on any other POSIX system, and on
// Linux built with LOGREPORT_PLAIN_POSIX, `read_memory_facts` is this file's.
// Windows has no sysconf and reads its facts in a file of its own; there this
// file holds nothing.
#include "memory_facts.h"

#if !defined(_WIN32)

#include <unistd.h>

std::optional<std::uint64_t> physical_memory() noexcept
{
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_bytes = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_bytes > 0) {
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_bytes);
    }
#endif
    return std::nullopt;
}

#if !(defined(__linux__) && !defined(LOGREPORT_PLAIN_POSIX))

memory_facts read_memory_facts([[maybe_unused]] const char* root) noexcept
{
    memory_facts facts;
    facts.physical = physical_memory();
    return facts;
}

#endif

#endif
