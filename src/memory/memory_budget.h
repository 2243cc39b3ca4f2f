// The memory a run may take, decided once when it starts.
//
// Linux grants more memory than it has and later kills a process, not always
// the one that asked, to get pages back; the tool often runs on the busy
// server whose log it reads. So it keeps its own budget: what the system can
// give at the start, less a margin, and growth past it fails like a refused
// allocation. The figures come in a plain record (memory_facts.h) and the
// arithmetic is a function of that record alone, so both are checked apart.
#pragma once

#include <cassert>
#include <cstddef>
#include <limits>

#include "base/heap_array.h"
#include "platform/memory_facts.h"

struct memory_budget {
    std::size_t remaining; // bytes that may still be taken
};

// A budget that never runs out, for callers that keep none.
inline constexpr memory_budget unlimited_memory{std::numeric_limits<std::size_t>::max()};

// Takes `bytes` from `budget`; false, with `budget` unchanged, when it holds fewer.
inline bool take_memory(memory_budget& budget, std::size_t bytes) noexcept
{
    if (bytes > budget.remaining) return false;
    budget.remaining -= bytes;
    return true;
}

// Grows `array` to `capacity` elements (`capacity` >= `array.capacity`) like
// `set_capacity`, taking the growth from `budget` first. False, with both
// unchanged, when the budget or the system refuses.
template <class T>
bool grow_within_budget(heap_array<T>& array, std::size_t capacity, memory_budget& budget) noexcept
{
    assert(capacity >= array.capacity);
    const std::size_t more = capacity - array.capacity;
    if (more > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false;
    if (!take_memory(budget, more * sizeof(T))) return false;
    if (set_capacity(array, capacity)) return true;
    budget.remaining += more * sizeof(T);
    return false;
}

// The bytes a run may take by `facts`: what can be had, less a sixteenth of
// it and 16 MiB, kept for the program itself, the report's buffer, the
// kernel's page tables and the other processes of the machine. Without any
// fact, no limit.
std::size_t budget_for(const memory_facts& facts) noexcept;

// The budget of this run, from the running system's facts.
memory_budget startup_budget() noexcept;
