// Pages faulted in ahead on Linux: once asked for, every page that holds a
// byte of the range is present, the first and the last too when the range
// starts or ends inside them, and no page past it. Where the system does not
// act on the request (a kernel before Linux 5.14, or an emulator) the call
// does nothing, and the test says so and skips.
#include "platform/large_buffers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

// Fresh anonymous pages, none of them present yet.
struct fresh_pages {
    explicit fresh_pages(std::size_t bytes)
        : size(bytes),
          base(static_cast<char*>(
              mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
    }
    ~fresh_pages()
    {
        if (base != MAP_FAILED) munmap(base, size);
    }
    fresh_pages(const fresh_pages&) = delete;
    fresh_pages& operator=(const fresh_pages&) = delete;

    std::size_t size;
    char* base;
};

TEST(LargeBuffers, PrefaultedPagesArePresent)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // The request on a page of its own first: refused, or taken and not
    // acted on (qemu-user answers it and does nothing), the test skips.
    {
        const fresh_pages probe(page);
        ASSERT_NE(probe.base, MAP_FAILED);
        unsigned char present = 0;
        if (madvise(probe.base, page, MADV_POPULATE_WRITE) != 0 ||
            mincore(probe.base, page, &present) != 0 || (present & 1) == 0) {
            GTEST_SKIP() << "the system does not fault pages in ahead on request";
        }
    }
    const fresh_pages pages(8 * page);
    ASSERT_NE(pages.base, MAP_FAILED);
    // From the middle of page 1 to the middle of page 5.
    prefault_for_writing(pages.base + page + page / 2, 4 * page);
    std::vector<unsigned char> present(8);
    ASSERT_EQ(mincore(pages.base, 8 * page, present.data()), 0);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(present[i] & 1, i >= 1 && i <= 5 ? 1 : 0) << "page " << i;
    }
    // An empty range asks for nothing.
    prefault_for_writing(pages.base + 7 * page, 0);
    ASSERT_EQ(mincore(pages.base, 8 * page, present.data()), 0);
    EXPECT_EQ(present[7] & 1, 0);
}

} // namespace
