// What the system tells of its memory when a run starts.
//
// The budget (memory_budget.h) is a function of a few figures, gathered in one
// plain record so that the arithmetic can be checked apart from the system:
// what can be had without swapping, free swap, the room left under the limits
// the run is held to, and the physical memory, each empty where the system
// does not tell it. Each platform fills the record in a file of its own, and
// the build compiles every file, each of which holds code only where it
// applies: Linux reads /proc and its control groups (memory_facts_linux.cpp,
// which reads the texts with memory_text.h); any other POSIX system, and Linux
// built with LOGREPORT_PLAIN_POSIX, knows only the physical memory
// (memory_facts_posix.cpp); Windows tells what is available, its page file
// and the limits of the job the run is in (memory_facts_windows.cpp, which
// only Windows builds compile).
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

// The physical memory as sysconf tells it, on POSIX systems.
std::optional<std::uint64_t> physical_memory() noexcept;
