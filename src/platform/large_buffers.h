// What the system does for a large buffer: the platform's part.
//
// Two facts decide how the file's buffer is set up and grown: whether the
// kernel can be asked for huge pages before the buffer is first written (one
// page fault per 2 MB instead of per 4 KB), and whether `realloc` grows a
// large block by moving its pages rather than copying its bytes. A buffer
// about to be written page after page, as the records are, may have its
// pages faulted in ahead, all in one call.
#pragma once

#include <cstddef>

// Advises huge pages for the whole huge pages within [buffer, buffer + size),
// and for nothing when it holds none; only advice, and nothing where the
// system has none.
void advise_huge_pages(void* buffer, std::size_t size) noexcept;

// True where `realloc` grows a large block by remapping its pages, so that
// growing by a small step copies no byte.
bool realloc_moves_pages() noexcept;

// Asks for the pages of [buffer, buffer + size), bytes of one allocation, to
// be made present and writable now, in one call, rather than one fault each
// as they are first written; only a request, and nothing where the system
// cannot take it (an older kernel, another system).
void prefault_for_writing(void* buffer, std::size_t size) noexcept;
