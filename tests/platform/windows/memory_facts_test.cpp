// The memory facts of Windows: the room under a job's limits by its flags,
// the machine's figures as the budget takes them, and the running system's
// facts, which Wine takes from the machine it runs on.
#include "memory_facts_windows.h"

#include "memory_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

struct job_case {
    const char* name;
    DWORD flags;
    job_charges charges;
    std::optional<std::uint64_t> room;
};

TEST(MemoryFactsWindows, RoomInAJobIsItsLimitsLessWhatItCharges)
{
    const DWORD process = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    const DWORD job = JOB_OBJECT_LIMIT_JOB_MEMORY;
    const job_case cases[] = {
        {"no memory limit", JOB_OBJECT_LIMIT_ACTIVE_PROCESS, {100 * MiB, 300 * MiB}, std::nullopt},
        {"a process limit", process, {100 * MiB, std::nullopt}, 156 * MiB},
        {"a job limit", job, {std::nullopt, 300 * MiB}, 724 * MiB},
        {"both: the lesser room", process | job, {100 * MiB, 900 * MiB}, 124 * MiB},
        {"a charge past its limit", process, {300 * MiB, std::nullopt}, 0},
        {"charges not known: the peaks", process | job, {}, 256 * MiB - 50 * MiB},
    };
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.ProcessMemoryLimit = 256 * MiB;
    limits.JobMemoryLimit = 1 * GiB;
    limits.PeakProcessMemoryUsed = 50 * MiB;
    limits.PeakJobMemoryUsed = 700 * MiB;
    for (const job_case& c : cases) {
        SCOPED_TRACE(c.name);
        limits.BasicLimitInformation.LimitFlags = c.flags;
        EXPECT_EQ(room_in_job(limits, c.charges), c.room);
    }
}

TEST(MemoryFactsWindows, PageFileCountsAsSwapUnderTheCommitLimit)
{
    struct status_case {
        const char* name;
        std::uint64_t avail_phys;
        std::uint64_t avail_page_file;
        std::optional<std::uint64_t> job_room;
        std::uint64_t swap_free;
        std::uint64_t group_room;
    };
    const status_case cases[] = {
        {"a page file with room", 4 * GiB, 10 * GiB, std::nullopt, 6 * GiB, 10 * GiB},
        {"commit short of the free pages", 4 * GiB, 3 * GiB, std::nullopt, 0, 3 * GiB},
        {"a job with less room", 4 * GiB, 10 * GiB, 1 * GiB, 6 * GiB, 1 * GiB},
        {"a job with more room", 4 * GiB, 10 * GiB, 64 * GiB, 6 * GiB, 10 * GiB},
    };
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.name);
        MEMORYSTATUSEX status{};
        status.ullTotalPhys = 16 * GiB;
        status.ullAvailPhys = c.avail_phys;
        status.ullTotalPageFile = 32 * GiB;
        status.ullAvailPageFile = c.avail_page_file;
        const memory_facts facts = facts_of(status, c.job_room);
        EXPECT_EQ(facts.available, c.avail_phys);
        EXPECT_EQ(facts.swap_free, c.swap_free);
        EXPECT_EQ(facts.group_room, c.group_room);
        EXPECT_EQ(facts.physical, 16 * GiB);
        // The budget is what the commit limit and the job leave, less the margin.
        const std::uint64_t have = std::min(c.avail_page_file, c.job_room.value_or(c.avail_page_file));
        EXPECT_EQ(budget_for(facts), have - have / 16 - 16 * MiB);
    }
}

TEST(MemoryFactsWindows, RunningSystemTellsItsMemory)
{
    const memory_facts facts = read_memory_facts("");
    ASSERT_TRUE(facts.physical);
    ASSERT_TRUE(facts.available);
    EXPECT_GT(*facts.physical, 0u);
    EXPECT_LE(*facts.available, *facts.physical);
    ASSERT_TRUE(facts.group_room) << "the commit left is always a limit";
    EXPECT_GT(budget_for(facts), 0u);
}

} // namespace
