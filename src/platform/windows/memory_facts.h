// The memory facts of Windows: the commit the machine has left, as
// GlobalMemoryStatusEx tells it, and the hard memory limits of the job
// object the run is in.
//
// On Windows the budget is the commit that is left (ullAvailPageFile: what
// the physical memory and the page files can still back), within the hard
// memory limits of the job the run is in, less the margin. Windows charges
// every page a process commits against its commit limit and refuses an
// allocation past that limit instead of killing a process later, so the
// commit left is exactly what a run can take without a refusal. So
// `available` holds the commit left and `swap_free` nothing (the page files
// are already in it); how much physical memory is free (ullAvailPhys) is not
// read, as past it Windows pages out and refuses nothing. `group_room` is
// the room under the job's limits. The arithmetic is apart from the calls,
// as functions of the system's own records, so that it can be checked with
// any figures, not only those of the machine the tests run on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/memory_facts.h"

// What the limits of a job are measured against, in bytes, where known.
struct job_charges {
    std::optional<std::uint64_t> process; // this process's committed memory
    std::optional<std::uint64_t> job;     // the committed memory of all the job's processes
};

// The room left under the hard memory limits that `limits` sets (a
// process's and the job's, each only where its flag in LimitFlags says it is
// set), less what `charges` says each holds now; a charge not known is taken
// as the peak that `limits` tells, which is never less. Nothing without such
// a limit.
std::optional<std::uint64_t> room_in_job(const JOBOBJECT_EXTENDED_LIMIT_INFORMATION& limits,
                                         const job_charges& charges) noexcept;

// The memory committed now by all the processes of `job` (nullptr: the job
// of this process), and of the jobs within it: the sum of their commit
// charges.
// Nothing when the list or any one process cannot be read.
std::optional<std::uint64_t> committed_in_job(HANDLE job) noexcept;

// The facts of the machine's `status` and of the room in its job, if any.
memory_facts facts_of(const MEMORYSTATUSEX& status, std::optional<std::uint64_t> job_room) noexcept;
