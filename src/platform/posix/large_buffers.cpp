// Large buffers on a POSIX system that promises neither huge pages nor a
// `realloc` that moves pages: no advice, and growth that copies.
#include "platform/large_buffers.h"

void advise_huge_pages(void* /*buffer*/, std::size_t /*size*/) noexcept
{
}

bool realloc_moves_pages() noexcept
{
    return false;
}

void prefault_for_writing(void* /*buffer*/, std::size_t /*size*/) noexcept
{
}
