// The memory facts of Windows, read with GlobalMemoryStatusEx and
// QueryInformationJobObject.
//
// The job is the one the process is in (a null handle asks for it); outside
// a job the query fails or tells no limit, and there is no room to keep to.
// A job in a job (Windows 8 and later) tells only its own limits: a limit of
// a job above it stays unseen, and an allocation past it fails as any refused
// allocation does. Only the hard limits count, the ones past which Windows
// refuses an allocation (JOB_OBJECT_LIMIT_PROCESS_MEMORY and _JOB_MEMORY, as
// LimitFlags tells which are set); a notification limit refuses nothing. A
// process limit is measured against this process's commit charge. A job
// limit is measured against the commit charges of every process in the job,
// summed over the job's list of processes. Not the job's record of limit
// violations, whose figures are for its notification limits, nor its peak
// (PeakJobMemoryUsed), which may stand far above what it holds now, left by
// a process that has ended: the peak is taken only where a process of the
// list cannot be read (another user's, or one just ended), as it is never
// less than the use and errs towards a smaller budget.
#include "platform/windows/memory_facts.h"

#include <psapi.h>

#include <algorithm>
#include <cstddef>

#include "base/heap_array.h"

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

// A process's commit charge, PagefileUsage, which is PrivateUsage by
// another name (Wine fills only the first).
std::optional<std::uint64_t> commit_of(HANDLE process) noexcept
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (K32GetProcessMemoryInfo(process, &counters, sizeof counters) == FALSE) return std::nullopt;
    return counters.PagefileUsage;
}

std::optional<std::uint64_t> commit_of_process(DWORD id) noexcept
{
    if (id == GetCurrentProcessId()) return commit_of(GetCurrentProcess());
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, id);
    if (process == nullptr) return std::nullopt;
    const std::optional<std::uint64_t> commit = commit_of(process);
    CloseHandle(process);
    return commit;
}

// The list holds its two counts and then the identifiers, each a ULONG_PTR:
// an array of ULONG_PTR with room for `ids` of them after the counts.
constexpr std::size_t counts_units =
    (offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList) + sizeof(ULONG_PTR) - 1) /
    sizeof(ULONG_PTR);

std::optional<std::uint64_t> room_in_own_job() noexcept
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits,
                                  sizeof limits, nullptr) == FALSE) {
        return std::nullopt;
    }
    const DWORD flags = limits.BasicLimitInformation.LimitFlags;
    job_charges charges;
    if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0)
        charges.process = commit_of(GetCurrentProcess());
    if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) charges.job = committed_in_job(nullptr);
    return room_in_job(limits, charges);
}

} // namespace

std::optional<std::uint64_t> committed_in_job(HANDLE job) noexcept
{
    // The list may grow between asking for its length and reading it: asked
    // a few times with room for the count last told, and then given up.
    heap_array<ULONG_PTR> list;
    std::size_t ids = 64;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!set_capacity(list, counts_units + ids)) return std::nullopt;
        auto* header = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(list.data.get());
        header->NumberOfAssignedProcesses = 0; // as told where the list is too long
        header->NumberOfProcessIdsInList = 0;
        const auto bytes = static_cast<DWORD>(list.capacity * sizeof(ULONG_PTR));
        const bool read = QueryInformationJobObject(job, JobObjectBasicProcessIdList, header, bytes,
                                                    nullptr) != FALSE;
        if (!read && GetLastError() != ERROR_MORE_DATA) return std::nullopt;
        if (read && header->NumberOfProcessIdsInList >= header->NumberOfAssignedProcesses) {
            std::uint64_t sum = 0;
            for (DWORD i = 0; i < header->NumberOfProcessIdsInList; ++i) {
                const ULONG_PTR id = list.data.get()[counts_units + i];
                const std::optional<std::uint64_t> commit =
                    commit_of_process(static_cast<DWORD>(id));
                if (!commit) return std::nullopt;
                sum += *commit;
            }
            return sum;
        }
        ids = std::max<std::size_t>(ids, header->NumberOfAssignedProcesses) + 16;
    }
    return std::nullopt;
}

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
    facts.available = status.ullAvailPageFile;
    facts.group_room = job_room;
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
