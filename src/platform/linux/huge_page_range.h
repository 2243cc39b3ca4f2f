// The part of a buffer that huge-page advice covers: its whole huge pages.
//
// madvise starts at a page and rounds its length up to whole pages, so
// advice for a buffer's bytes alone must end on a page boundary as well as
// start on one; and the kernel backs with a huge page only a whole, aligned
// huge page, so the range is rounded to those. A buffer that holds none gets
// no advice. Pure arithmetic on addresses, apart from the call that takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

// The size of the huge pages that the advice asks for: 2 MiB, the pages of
// the second-level tables on x86-64 and on aarch64 with 4 KiB pages.
inline constexpr std::uintptr_t huge_page_bytes = std::uintptr_t{2} << 20;

// A buffer: the address of its first byte and its length.
struct address_range {
    std::uintptr_t begin;
    std::size_t size;
};

// A range as an offset from the buffer's first byte and a length.
struct page_range {
    std::uintptr_t offset;
    std::uintptr_t length;
};

// The whole pages of `page` bytes, a power of two, that lie within
// `buffer`; nothing when no whole page does.
constexpr std::optional<page_range> whole_pages(address_range buffer, std::uintptr_t page) noexcept
{
    const std::uintptr_t begin = buffer.begin;
    const std::size_t size = buffer.size;
    const std::uintptr_t below = page - 1;
    // A buffer's bytes are all addresses, so `begin + size` does not wrap;
    // a first page boundary past the last address does not exist.
    if (begin > std::numeric_limits<std::uintptr_t>::max() - below) return std::nullopt;
    const std::uintptr_t first = (begin + below) & ~below;
    const std::uintptr_t last = (begin + size) & ~below;
    if (last <= first) return std::nullopt;
    return page_range{.offset = first - begin, .length = last - first};
}
