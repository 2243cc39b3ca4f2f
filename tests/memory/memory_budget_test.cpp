// The memory budget: the arithmetic that turns the system's memory facts
// into a budget, and growth that takes from it.
#include "memory/memory_budget.h"
#include "platform/memory_facts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();
constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

// `bytes` as a size: all of them, or as many as a size counts where sizes
// have 32 bits.
std::size_t as_size(std::uint64_t bytes)
{
    return bytes > unlimited ? unlimited : static_cast<std::size_t>(bytes);
}

struct budget_case {
    const char* name;
    memory_facts facts;
    std::uint64_t budget;
};

TEST(MemoryBudget, IsWhatCanBeHadLessTheMargin)
{
    // A sixteenth and 16 MiB are kept: 8 GiB leaves 8 GiB - 512 MiB - 16 MiB.
    const budget_case cases[] = {
        {"physical memory alone", {std::nullopt, std::nullopt, std::nullopt, 8 * GiB}, 8036286464},
        {"available memory, not the physical",
         {2 * GiB, std::nullopt, std::nullopt, 8 * GiB},
         1996488704},
        {"available memory and free swap", {2 * GiB, 1 * GiB, std::nullopt, 8 * GiB}, 3003121664},
        {"swap alone tells nothing", {std::nullopt, 1 * GiB, std::nullopt, 8 * GiB}, 8036286464},
        {"a group's room below the machine's", {2 * GiB, 1 * GiB, 512 * MiB, 8 * GiB}, 486539264},
        {"a group's room above the machine's", {2 * GiB, 1 * GiB, 64 * GiB, 8 * GiB}, 3003121664},
        {"a group's room with nothing else known",
         {std::nullopt, std::nullopt, 512 * MiB, std::nullopt},
         486539264},
        {"just above the margin", {32 * MiB, 0, std::nullopt, 8 * GiB}, 14680064},
        {"less than the margin", {16 * MiB, 0, std::nullopt, 8 * GiB}, 0},
        {"a full group", {2 * GiB, 0, 0, 8 * GiB}, 0},
        {"numbers too large to add", {most, 1 * GiB, std::nullopt, 8 * GiB}, 17293822569085927424u},
        {"nothing known", {}, most},
    };
    for (const budget_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(budget_for(c.facts), as_size(c.budget));
    }
}

TEST(MemoryBudget, GrowthTakesItsBytesFromTheBudget)
{
    heap_array<std::uint32_t> array;
    memory_budget budget{.remaining = 100};
    ASSERT_TRUE(grow_within_budget(array, 10, budget));
    EXPECT_EQ(budget.remaining, 60u);
    ASSERT_TRUE(grow_within_budget(array, 25, budget)) << "growth takes only the new bytes";
    EXPECT_EQ(budget.remaining, 0u);
    EXPECT_FALSE(grow_within_budget(array, 26, budget));
    EXPECT_EQ(array.capacity, 25u) << "a refused growth leaves the array as it was";
    EXPECT_EQ(budget.remaining, 0u);

    memory_budget ample = unlimited_memory;
    EXPECT_FALSE(grow_within_budget(array, unlimited, ample)) << "more bytes than a size can count";
    EXPECT_EQ(ample.remaining, unlimited) << "a refused growth takes nothing";
}

} // namespace
