// What the system does for a large buffer: the platform's part.
//
// Two facts decide how the file's buffer is set up and grown: whether the
// kernel can be asked for huge pages before the buffer is first written (one
// page fault per 2 MB instead of per 4 KB), and whether `realloc` grows a
// large block by moving its pages rather than copying its bytes.
#pragma once

#include <cstddef>

// Advises huge pages for the whole huge pages within [buffer, buffer + size),
// and for nothing when it holds none; only advice, and nothing where the
// system has none.
void advise_huge_pages(void* buffer, std::size_t size) noexcept;

// True where `realloc` grows a large block by remapping its pages, so that
// growing by a small step copies no byte.
bool realloc_moves_pages() noexcept;
