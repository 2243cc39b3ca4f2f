// The advice by madvise where the system has MADV_HUGEPAGE (Linux); where it
// has no <sys/mman.h> at all (Windows), the function is left empty.
#include "huge_pages.h"

#include <cstdint>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

void advise_huge_pages([[maybe_unused]] void* buffer, [[maybe_unused]] std::size_t size) noexcept
{
#if defined(MADV_HUGEPAGE) && !defined(LOGREPORT_PLAIN_POSIX)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t start = (begin + page - 1) / page * page;
    const std::uintptr_t end = begin + size;
    // The first whole page, reached from `buffer` itself rather than made from
    // the number, so that the pointer keeps the buffer's provenance.
    if (end > start) {
        ::madvise(static_cast<char*>(buffer) + (start - begin), end - start, MADV_HUGEPAGE);
    }
#endif
}
