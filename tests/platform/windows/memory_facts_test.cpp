// The memory facts of Windows: the room under a job's limits by its flags,
// the commit of a job's processes, the machine's figures as the budget takes
// them, and the running system's facts, which Wine takes from the machine it
// runs on.
#include "platform/windows/memory_facts.h"

#include "memory/memory_budget.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <algorithm>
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

// The budget is the commit left within the job's room, less the margin,
// whatever the free physical memory: past it Windows pages out, and refuses
// only past the commit limit.
TEST(MemoryFactsWindows, BudgetIsTheCommitLeftWithinTheJob)
{
    struct status_case {
        const char* name;
        std::uint64_t avail_phys;
        std::uint64_t avail_page_file;
        std::optional<std::uint64_t> job_room;
        std::size_t budget; // what is had less a sixteenth of it and 16 MiB, or 0
    };
    const status_case cases[] = {
        {"the commit left", 4 * GiB, 10 * GiB, std::nullopt, 10049552384},
        {"little physical memory free", 64 * MiB, 10 * GiB, std::nullopt, 10049552384},
        {"no physical memory free", 0, 10 * GiB, std::nullopt, 10049552384},
        {"commit short of the free pages", 4 * GiB, 3 * GiB, std::nullopt, 3003121664},
        {"a job with less room", 4 * GiB, 10 * GiB, 1 * GiB, 989855744},
        {"a job with more room", 4 * GiB, 10 * GiB, 64 * GiB, 10049552384},
        {"a job with room just above the margin's 16 MiB", 4 * GiB, 10 * GiB, 17 * MiB, 0},
        {"a job with no room left", 4 * GiB, 10 * GiB, 0, 0},
        {"no commit left", 4 * GiB, 0, std::nullopt, 0},
    };
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.name);
        MEMORYSTATUSEX status{};
        status.ullTotalPhys = 16 * GiB;
        status.ullAvailPhys = c.avail_phys;
        status.ullTotalPageFile = 32 * GiB;
        status.ullAvailPageFile = c.avail_page_file;
        const memory_facts facts = facts_of(status, c.job_room);
        EXPECT_EQ(facts.available, c.avail_page_file);
        EXPECT_EQ(facts.swap_free, std::nullopt) << "the page files are in the commit left";
        EXPECT_EQ(facts.group_room, c.job_room);
        EXPECT_EQ(budget_for(facts), c.budget);
    }
}

std::uint64_t own_commit()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    EXPECT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    return counters.PagefileUsage;
}

// The run in a job of its own with a hard limit on the job's memory (each
// test is a process of its own, so no other test is in it): the room is the
// limit less what the job's one process, this one, has committed.
TEST(MemoryFactsWindows, RoomInOwnJobIsItsLimitLessTheCommitOfItsProcesses)
{
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(committed_in_job(job), 0u) << "a job without processes commits nothing";
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_JOB_MEMORY;
    limits.JobMemoryLimit = 4 * GiB;
    ASSERT_TRUE(
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        << "error " << GetLastError();
    ASSERT_TRUE(AssignProcessToJobObject(job, GetCurrentProcess())) << "error " << GetLastError();

    const std::uint64_t before = own_commit();
    const std::optional<std::uint64_t> commit = committed_in_job(job);
    const memory_facts facts = read_memory_facts("");
    const std::uint64_t after = own_commit();
    ASSERT_TRUE(commit);
    EXPECT_GT(*commit, 0u);
    EXPECT_GE(*commit, std::min(before, after));
    EXPECT_LE(*commit, std::max(before, after));

    JOBOBJECT_EXTENDED_LIMIT_INFORMATION told{};
    ASSERT_TRUE(QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &told,
                                          sizeof told, nullptr));
    if ((told.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_JOB_MEMORY) == 0) {
        GTEST_SKIP() << "the system keeps no memory limit for a job (Wine does not)";
    }
    ASSERT_TRUE(facts.group_room);
    EXPECT_GE(*facts.group_room, 4 * GiB - std::max(before, after));
    EXPECT_LE(*facts.group_room, 4 * GiB - std::min(before, after));
}

TEST(MemoryFactsWindows, RunningSystemTellsItsMemory)
{
    const memory_facts facts = read_memory_facts("");
    ASSERT_TRUE(facts.physical);
    ASSERT_TRUE(facts.available) << "the commit left is always told";
    EXPECT_GT(*facts.physical, 0u);
    EXPECT_GT(budget_for(facts), 0u);
    EXPECT_LT(budget_for(facts), *facts.available);
}

} // namespace
