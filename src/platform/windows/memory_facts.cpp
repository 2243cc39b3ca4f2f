// The memory facts of Windows, read with GlobalMemoryStatusEx and
// QueryInformationJobObject.
//
// The job is the one the process is in (a null handle asks for it); outside
// a job the query fails or tells no limit, and there is no room to keep to.
// A job in a job (Windows 8 and later) tells only its own limits: a limit of
// a job above it stays unseen, and an allocation past it fails as any refused
// allocation does. What the job charges now comes from its record of limit
// violations (JobMemory, Windows 8 and later), this process's charge from its
// memory counters (PrivateUsage).
#include "memory_facts_windows.h"

#include <psapi.h>

#include <algorithm>

namespace {

// `limit` less `used`, or 0 when more is used than the limit allows.
std::uint64_t room_under(std::uint64_t limit, std::uint64_t used) noexcept
{
    return limit > used ? limit - used : 0;
}

std::optional<std::uint64_t> least(std::optional<std::uint64_t> a,
                                   std::optional<std::uint64_t> b) noexcept
{
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

std::optional<std::uint64_t> process_charge() noexcept
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (K32GetProcessMemoryInfo(GetCurrentProcess(),
                                reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                sizeof counters) == FALSE) {
        return std::nullopt;
    }
    return counters.PrivateUsage;
}

std::optional<std::uint64_t> job_charge() noexcept
{
    JOBOBJECT_LIMIT_VIOLATION_INFORMATION violations{};
    if (QueryInformationJobObject(nullptr, JobObjectLimitViolationInformation, &violations,
                                  sizeof violations, nullptr) == FALSE) {
        return std::nullopt;
    }
    return violations.JobMemory;
}

std::optional<std::uint64_t> room_in_own_job() noexcept
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits,
                                  sizeof limits, nullptr) == FALSE) {
        return std::nullopt;
    }
    const DWORD flags = limits.BasicLimitInformation.LimitFlags;
    job_charges charges;
    if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) charges.process = process_charge();
    if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) charges.job = job_charge();
    return room_in_job(limits, charges);
}

} // namespace

std::optional<std::uint64_t> room_in_job(const JOBOBJECT_EXTENDED_LIMIT_INFORMATION& limits,
                                         const job_charges& charges) noexcept
{
    const DWORD flags = limits.BasicLimitInformation.LimitFlags;
    std::optional<std::uint64_t> room;
    if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
        room = room_under(limits.ProcessMemoryLimit,
                          charges.process.value_or(limits.PeakProcessMemoryUsed));
    }
    if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
        room = least(room, room_under(limits.JobMemoryLimit,
                                      charges.job.value_or(limits.PeakJobMemoryUsed)));
    }
    return room;
}

memory_facts facts_of(const MEMORYSTATUSEX& status, std::optional<std::uint64_t> job_room) noexcept
{
    memory_facts facts;
    facts.available = status.ullAvailPhys;
    facts.swap_free = room_under(status.ullAvailPageFile, status.ullAvailPhys);
    facts.group_room = least(status.ullAvailPageFile, job_room);
    facts.physical = status.ullTotalPhys;
    return facts;
}

memory_facts read_memory_facts(const char* /*root*/) noexcept
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    const std::optional<std::uint64_t> job_room = room_in_own_job();
    if (GlobalMemoryStatusEx(&status) == FALSE) {
        memory_facts facts;
        facts.group_room = job_room;
        return facts;
    }
    return facts_of(status, job_room);
}
