// The memory facts of Windows: the machine's memory as GlobalMemoryStatusEx
// tells it, and the limits of the job object the run is in.
//
// Windows does not promise memory it cannot keep: every committed page is
// charged against the commit limit (the physical memory and the page files),
// and an allocation past it fails instead of a process being killed later.
// So the budget keeps to two figures of the machine and one of the job:
// `available`, the physical pages that are free or hold only a cache
// (ullAvailPhys), as MemAvailable is on Linux; `swap_free`, what else the
// commit limit still allows (ullAvailPageFile beyond ullAvailPhys), which
// only the page file can hold, taken as Linux takes free swap; and in
// `group_room`, the least room under any limit the run is held to: the
// commit left before the limit (ullAvailPageFile) and the job's limits, each
// less what it charges now. The arithmetic is apart from the calls, as
// functions of the system's own records, so that it can be checked with any
// figures, not only those of the machine the tests run on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "memory_facts.h"

// What the limits of a job are measured against, in bytes, where known.
struct job_charges {
    std::optional<std::uint64_t> process; // this process's committed memory
    std::optional<std::uint64_t> job;     // the committed memory of all the job's processes
};

// The room left under the memory limits that `limits` sets (a process's and
// the job's, by their flags), less what `charges` says each holds now; a
// charge not known is taken as the peak that `limits` tells, which is never
// less. Nothing without such a limit.
std::optional<std::uint64_t> room_in_job(const JOBOBJECT_EXTENDED_LIMIT_INFORMATION& limits,
                                         const job_charges& charges) noexcept;

// The facts of the machine's `status` and of the room in its job, if any.
memory_facts facts_of(const MEMORYSTATUSEX& status, std::optional<std::uint64_t> job_room) noexcept;
