// Large buffers on Linux: huge pages by madvise, glibc's `realloc`, which
// serves a large block from a mapping of its own and grows it with mremap,
// and pages faulted in ahead by madvise's MADV_POPULATE_WRITE (Linux 5.14),
// which an older kernel refuses with EINVAL and which is then left out.
#include "platform/large_buffers.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/linux/huge_page_range.h"

// The advice's number in the kernel's own headers, for C libraries whose
// headers predate it.
#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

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

void prefault_for_writing(void* buffer, std::size_t size) noexcept
{
    if (size == 0) return;
    // From the page of the first byte to that of the last: each of them holds
    // bytes of the allocation, and so is mapped. The answer is not looked at:
    // EINVAL from an older kernel, or ENOMEM, leaves the pages to be faulted
    // in one by one as they are written, as without the request.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t into_page = reinterpret_cast<std::uintptr_t>(buffer) & (page - 1);
    ::madvise(static_cast<char*>(buffer) - into_page, size + into_page, MADV_POPULATE_WRITE);
}

bool realloc_moves_pages() noexcept
{
#if defined(__GLIBC__)
    return true;
#else
    return false; // musl and others copy
#endif
}
