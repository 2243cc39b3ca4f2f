#include "platform/posix/physical_memory.h"

#include <unistd.h>

std::optional<std::uint64_t> physical_memory() noexcept
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_bytes = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_bytes > 0) {
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_bytes);
    }
    return std::nullopt;
}
