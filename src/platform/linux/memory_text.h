// The texts of the files that tell of memory on Linux, read into plain values.
//
// Pure functions over text already in memory (no system call, no allocation),
// so the running system and tables of examples go through the same code; the
// Linux platform folder reads the files. Any bytes are accepted, a number is
// taken only when it fits in 64 bits, and every walk moves forward, so each
// one ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What /proc/meminfo tells, in bytes; empty where it does not tell it.
struct meminfo_values {
    std::optional<std::uint64_t> available; // MemAvailable
    std::optional<std::uint64_t> swap_free; // SwapFree
};

meminfo_values read_meminfo(std::string_view text) noexcept;

// The two versions of control groups, which name their files differently.
enum class group_version : unsigned char { unified, v1 };

// A memory group of the run, as a line of /proc/self/cgroup names it.
struct memory_group {
    group_version version;
    std::string_view path; // as the line writes it, within that line
};

// The next memory group in `lines` (the text of /proc/self/cgroup or what is
// left of it): "0::/path" for the unified hierarchy, "N:a,memory,b:/path" for
// the memory controller of version 1. Lines of other controllers are passed
// over. Everything up to the line that names the group is taken off `lines`;
// nothing when no line is left to name one.
std::optional<memory_group> next_memory_group(std::string_view& lines) noexcept;

// The name of the group `path` names, relative to the root of its mount:
// `path` without the slashes at either end ("/a/b/" and "a/b" are "a/b"; "/"
// and "" are the root, "").
std::string_view group_name(std::string_view path) noexcept;

// The name of the group above the one `path` names: "a" for "/a/b", the root
// "" for "/a", for "a" and for the root itself. Shorter than `path` whenever
// `path` is not empty, so a walk up from any path reaches the root in at most
// `path.size()` steps.
std::string_view parent_group(std::string_view path) noexcept;

// The limit of a group's memory.max or memory.limit_in_bytes, in bytes;
// nothing when the group has none: "max", a number past any memory (version 1
// writes its "none" as 2^63 less a page), or a text that is not a number.
std::optional<std::uint64_t> group_limit(std::string_view text) noexcept;

// The texts of a group's memory.current and memory.stat (version 1:
// memory.usage_in_bytes and memory.stat); a file that cannot be read is an
// empty text.
struct group_use {
    std::string_view usage;
    std::string_view stat;
};

// The room left under `limit` for a group that uses what `use` tells. The
// page cache on the kernel's file lists, active or inactive (memory.stat's
// active_file and inactive_file; version 1: total_active_file and
// total_inactive_file, which count the groups below too), counts as room: the
// kernel takes it back from the group, both lists, before it kills anything
// in it. Shared memory and tmpfs stay counted as used: their pages sit on the
// anonymous lists and can only go to swap. Never more than `limit`.
std::uint64_t room_under_limit(std::uint64_t limit, const group_use& use,
                               group_version version) noexcept;
