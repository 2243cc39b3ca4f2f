// Large buffers on Linux: huge pages by madvise, and glibc's `realloc`, which
// serves a large block from a mapping of its own and grows it with mremap.
#include "platform/large_buffers.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/linux/huge_page_range.h"

void advise_huge_pages(void* buffer, std::size_t size) noexcept
{
    // A huge page is a whole number of the system's pages, which madvise
    // needs its start to be on; both sizes are powers of two.
    const auto page =
        std::max(huge_page_bytes, static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)));
    const std::optional<page_range> pages =
        whole_pages({.begin = reinterpret_cast<std::uintptr_t>(buffer), .size = size}, page);
    // The first whole page, reached from `buffer` itself rather than made from
    // the number, so that the pointer keeps the buffer's provenance.
    if (pages) {
        ::madvise(static_cast<char*>(buffer) + pages->offset, pages->length, MADV_HUGEPAGE);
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
