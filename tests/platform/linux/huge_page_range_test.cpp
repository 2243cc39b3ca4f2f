// The range that huge-page advice covers: whole pages only, both ends
// rounded inwards, and none for a buffer that holds no whole page.
#include "platform/linux/huge_page_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr std::uintptr_t MiB = std::uintptr_t{1} << 20;
constexpr std::uintptr_t page = 2 * MiB;

struct range_case {
    const char* name;
    std::uintptr_t begin;
    std::size_t size;
    std::optional<page_range> pages;
};

TEST(HugePageRange, CoversOnlyTheWholePagesWithinTheBuffer)
{
    constexpr std::uintptr_t top = std::numeric_limits<std::uintptr_t>::max();
    const range_case cases[] = {
        {"a small buffer on the heap", 0x5655'0010, 1956, std::nullopt},
        {"exactly one page", 4 * page, page, page_range{0, page}},
        {"one page and a byte", 4 * page, page + 1, page_range{0, page}},
        {"a byte short of one page", 4 * page, page - 1, std::nullopt},
        {"from just past a boundary", 4 * page + 16, 3 * page, page_range{page - 16, 2 * page}},
        {"from a byte before a boundary", 4 * page - 1, page + 1, page_range{1, page}},
        {"across one boundary only", 4 * page - MiB, page, std::nullopt},
        {"empty", 4 * page, 0, std::nullopt},
        {"ending at the last address", top - page + 1 - page, 2 * page - 1, page_range{0, page}},
        {"in the last page", top - 16, 16, std::nullopt},
    };
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<page_range> got = whole_pages({.begin = c.begin, .size = c.size}, page);
        ASSERT_EQ(got.has_value(), c.pages.has_value());
        if (got) {
            EXPECT_EQ(got->offset, c.pages->offset);
            EXPECT_EQ(got->length, c.pages->length);
            EXPECT_EQ((c.begin + got->offset) % page, 0u);
            EXPECT_LE(got->offset + got->length, c.size);
        }
    }
}

} // namespace
