// What the system tells of its memory when a run starts.
//
// The budget (memory_budget.h) is a function of a few figures, gathered in one
// plain record so that the arithmetic can be checked apart from the system:
// what can be had without swapping, free swap, the room left under the limits
// the run is held to, and the physical memory, each empty where the system
// does not tell it. Each platform fills the record in its own folder: Linux
// from /proc and its control groups, any other POSIX system from the physical
// memory alone, Windows from its commit limit and the job the run is in.
#pragma once

#include <cstdint>
#include <optional>

// The facts, in bytes.
struct memory_facts {
    // What can be had without swapping (Linux: MemAvailable).
    std::optional<std::uint64_t> available;
    // Free swap, beside `available`.
    std::optional<std::uint64_t> swap_free;
    // The least room left under any limit the run is held to (Linux: the
    // memory limits of its control groups, less what each group holds).
    std::optional<std::uint64_t> group_room;
    // The physical memory.
    std::optional<std::uint64_t> physical;
};

// The facts as the files under `root` tell them ("" for the running system);
// files that are absent or unreadable tell nothing. The physical memory comes
// from the system itself, whatever `root` is, and a platform that reads no
// files ignores `root`.
memory_facts read_memory_facts(const char* root) noexcept;
