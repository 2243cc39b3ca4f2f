// Large buffers on Windows: no huge-page advice for ordinary memory, and a
// `realloc` (the C runtime's) that copies a block it cannot extend.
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
