// Asking for huge pages for a large buffer before it is first written.
//
// A fresh page of memory costs a page fault when it is first touched, and on
// a large buffer these faults take more time than the work done in it. With
// the advice, the kernel backs the buffer with huge pages (2 MB on x86-64)
// where it can: one fault for each of them instead of one for every 4 KB.
// It is only advice: when huge pages are off or none are free, nothing
// changes but the speed, and where the system has no such advice it is not given.
#pragma once

#include <cstddef>

// Advises huge pages for the whole pages of [buffer, buffer + size).
void advise_huge_pages(void* buffer, std::size_t size) noexcept;
