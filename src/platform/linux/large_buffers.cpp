// Large buffers on Linux: huge pages by madvise, and glibc's `realloc`, which
// serves a large block from a mapping of its own and grows it with mremap.
#include "platform/large_buffers.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

void advise_huge_pages(void* buffer, std::size_t size) noexcept
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t start = (begin + page - 1) / page * page;
    const std::uintptr_t end = begin + size;
    // The first whole page, reached from `buffer` itself rather than made from
    // the number, so that the pointer keeps the buffer's provenance.
    if (end > start) {
        ::madvise(static_cast<char*>(buffer) + (start - begin), end - start, MADV_HUGEPAGE);
    }
}

bool realloc_moves_pages() noexcept
{
#if defined(__GLIBC__)
    return true;
#else
    return false; // musl and others copy
#endif
}
