// The texts of the files that tell of memory on Linux (/proc/meminfo,
// /proc/self/cgroup and a group's memory files), read into values.
#include "memory_samples.h"
#include "platform/linux/memory_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// Feeds literal text to the parsers of the memory files and compares the values they return, so no
// test here opens a file. Each test runs a table of cases and names the case in its trace. The
// parsers build on one another: the group list yields a version and a path, the path is walked up
// through its parents, and each group's limit, use and stat text become the room left. Absence is
// nullopt throughout and differs from a zero that was read.
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
// The value a byte count is held at when kilobytes times 1024 would pass 64 bits.
constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

struct meminfo_case {
    const char* name;
    std::string_view text;
    // In bytes, though the text tells kB: "MemAvailable: 5 kB" gives 5 * 1024 = 5120.
    std::optional<std::uint64_t> available;
    std::optional<std::uint64_t> swap_free;
};

// Keys match whole, so "MemAvailableX" does not count as "MemAvailable". A number without "kB" is
// taken as bytes: 5 stays 5. Two kinds of excess differ: 18446744073709551615 fits 64 bits and
// only its product overflows, which gives `most`; one more does not fit at all and counts as no
// value.
TEST(MemoryText, MeminfoTellsWhatIsAvailableAndTheFreeSwap)
{
    const meminfo_case cases[] = {
        {"as the kernel writes it", meminfo, 20480000000, 3072000000},
        {"nothing", "", std::nullopt, std::nullopt},
        {"a kernel too old to tell what is available",
         "MemTotal: 1000 kB\nMemFree: 500 kB\nSwapFree: 0 kB\n", std::nullopt, 0},
        {"names that only begin alike",
         "MemAvailableX: 7 kB\nSwapFreeish: 9 kB\nMemAvailable: 5 kB\n", 5120, std::nullopt},
        {"the last line without its newline", "MemAvailable: 1 kB\nSwapFree: 2 kB", 1024, 2048},
        {"a number without its unit", "MemAvailable: 5\n", 5, std::nullopt},
        {"a key without a value", "MemAvailable:\nSwapFree:   \nSwapTotal: 1 kB\n", std::nullopt,
         std::nullopt},
        {"kilobytes past 64 bits of bytes", "MemAvailable: 18446744073709551615 kB\n", most,
         std::nullopt},
        {"a number past 64 bits", "MemAvailable: 18446744073709551616 kB\n", std::nullopt,
         std::nullopt},
    };
    for (const meminfo_case& c : cases) {
        SCOPED_TRACE(c.name);
        const meminfo_values values = read_meminfo(c.text);
        // Optionals are compared, not their contents, so "SwapFree: 0 kB" has to give 0 and a
        // missing line nullopt; neither passes for the other.
        EXPECT_EQ(values.available, c.available);
        EXPECT_EQ(values.swap_free, c.swap_free);
    }
}

struct named_group {
    group_version version;
    std::string_view path;
};

struct group_list_case {
    const char* name;
    std::string_view text;
    // The order matters: groups are compared index by index with the order of the lines in the
    // text.
    std::vector<named_group> groups;
};

// A line splits at its first two colons alone, so "4:memory:/a:b" keeps the path "/a:b". An empty
// controller list, as in "0::/a", marks the unified hierarchy; otherwise "memory" must be a whole
// entry between commas, which "xmemory" and "memory.x" are not.
TEST(MemoryText, CgroupListNamesTheMemoryGroups)
{
    constexpr group_version unified = group_version::unified;
    constexpr group_version v1 = group_version::v1;
    const group_list_case cases[] = {
        {"the unified hierarchy", v2_self, {{unified, "/system.slice/web.service"}}},
        {"version 1, memory among other controllers", v1_self, {{v1, "/web"}}},
        {"both, in the order written", "4:memory:/a\n0::/b\n", {{v1, "/a"}, {unified, "/b"}}},
        {"a hybrid system, its unified hierarchy last",
         "9:name=systemd:/\n4:memory:/process_api/ddfe\n3:cpuset:/\n0::/\n",
         {{v1, "/process_api/ddfe"}, {unified, "/"}}},
        {"no memory controller", "3:cpu:/web\n1:name=systemd:/\n", {}},
        {"controllers that only contain the name", "4:memoryx,xmemory,memory.x:/a\n", {}},
        {"the last line without its newline", "0::/a", {{unified, "/a"}}},
        {"a path that holds colons", "4:memory:/a:b\n", {{v1, "/a:b"}}},
        {"a path without its leading slash", "0::system.slice\n", {{unified, "system.slice"}}},
        {"lines that name nothing", "\n\nnonsense\n:\n::\n", {}},
        {"nothing", "", {}},
    };
    for (const group_list_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, since next_memory_group moves this view past the lines it has used; c.text stays
        // whole.
        std::string_view lines = c.text;
        std::vector<named_group> found;
        while (const std::optional<memory_group> group = next_memory_group(lines)) {
            found.push_back({group->version, group->path});
            // Also ends the loop should the reader stop advancing and return the same group again.
            ASSERT_LE(found.size(), c.groups.size()) << "more groups than lines that name one";
        }
        ASSERT_EQ(found.size(), c.groups.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].version, c.groups[i].version) << "group " << i;
            EXPECT_EQ(found[i].path, c.groups[i].path) << "group " << i;
        }
    }
}

struct parent_case {
    std::string_view path;
    std::string_view name;
    std::string_view parent;
};

// Slashes at both ends are dropped and those inside a name kept: "//a//b//" is named "a//b", and
// its parent is "a", without the doubled slash. The root is the empty string and is its own
// parent, so a walk has to stop there.
TEST(MemoryText, EachParentGroupIsShorterUpToTheRoot)
{
    const parent_case cases[] = {
        {"/system.slice/web.service", "system.slice/web.service", "system.slice"},
        {"/system.slice", "system.slice", ""},
        {"system.slice", "system.slice", ""},
        {"system.slice/web.service", "system.slice/web.service", "system.slice"},
        {"/a/b/", "a/b", "a"},
        {"//a//b//", "a//b", "a"},
        {"/", "", ""},
        {"///", "", ""},
        {"", "", ""},
    };
    for (const parent_case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(group_name(c.path), c.name);
        EXPECT_EQ(parent_group(c.path), c.parent);
        // The walk the reader takes: from the group itself up to the root,
        // each step shorter than the one before.
        std::string_view group = group_name(c.path);
        std::size_t steps = 0;
        while (!group.empty()) {
            const std::string_view parent = parent_group(group);
            // A parent as long as its group would keep this loop going for good, so the assertion
            // leaves the test instead.
            ASSERT_LT(parent.size(), group.size()) << "at " << group;
            group = parent;
            ++steps;
        }
        // Each step drops at least one byte, so the path's length bounds the steps: "/a/b/" takes
        // two, from "a/b" to "a" to the root.
        EXPECT_LE(steps, c.path.size());
    }
}

struct limit_case {
    std::string_view text;
    std::optional<std::uint64_t> limit;
};

// The bound is 2^62: 4611686018427387903 is still a limit, and one more means none, as does
// version 1's huge number. Zero is a real limit, not the lack of one.
TEST(MemoryText, GroupLimitIsANumberBelowAnyMemory)
{
    const limit_case cases[] = {
        {"2147483648\n", 2147483648},
        {"0\n", 0},
        {"max\n", std::nullopt},
        {"9223372036854771712\n", std::nullopt}, // version 1's "none"
        {"4611686018427387903\n", 4611686018427387903},
        {"4611686018427387904\n", std::nullopt},
        {"99999999999999999999\n", std::nullopt},
        {"-1\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(group_limit(c.text), c.limit);
    }
}

struct room_case {
    const char* name;
    group_version version;
    std::uint64_t limit;
    std::string_view usage;
    std::string_view stat;
    std::uint64_t room;
};

// memory.stat of a group limited to 8 GiB that holds 3.2 GB, nearly all of
// it the page cache of a log it has read: once, and then again, which moves
// the pages to the active list.
const std::string_view read_once =
    "anon 50000000\nfile 3150000000\nactive_file 0\ninactive_file 3150000000\nshmem 0\n";

// Room is the limit less the use, after active and inactive file pages are taken off the use:
// 2147483648 - (1000000000 - 700000000) = 1847483648. Shared memory is inside "file" but not on
// those two lists, so it stays used. Version 1 reads the "total_" names only. Nothing may wrap: a
// cache sum past 64 bits, which would wrap to 4 and leave a room of 1004, counts as covering the
// whole use, and use above the limit gives 0.
TEST(MemoryText, RoomUnderALimitCountsThePageCacheAsRoom)
{
    constexpr group_version unified = group_version::unified;
    constexpr group_version v1 = group_version::v1;
    const room_case cases[] = {
        {"mostly anonymous memory", unified, 2147483648, "1000000000\n",
         "anon 300000000\nfile 700000000\nactive_file 100000000\ninactive_file 600000000\n",
         1847483648},
        {"page cache on the inactive list", unified, 8 * GiB, "3200000000\n", read_once,
         8539934592},
        {"page cache on the active list", unified, 8 * GiB, "3200000000\n", read_twice, 8539934592},
        {"shared memory, on the anonymous lists, stays used", unified, 1 * GiB, "700000000\n",
         "anon 100000000\nfile 600000000\nshmem 400000000\nactive_anon 50000000\ninactive_anon "
         "450000000\n"
         "active_file 100000000\ninactive_file 100000000\n",
         573741824},
        {"version 1 counts the groups below, not the group alone", v1, 1 * GiB, "600000000\n",
         "cache 500000000\nrss 100000000\ninactive_file 1\nactive_file 2\n"
         "total_cache 500000000\ntotal_inactive_file 400000000\ntotal_active_file 100000000\n",
         973741824},
        {"version 1 shared memory stays used", v1, 1 * GiB, "600000000\n",
         "total_cache 500000000\ntotal_rss 100000000\ntotal_shmem 300000000\ntotal_active_anon "
         "100000000\n"
         "total_inactive_anon 300000000\ntotal_active_file 50000000\ntotal_inactive_file "
         "150000000\n",
         673741824},
        {"the other version's names count for nothing", v1, 2000, "1500\n",
         "active_file 1000\ninactive_file 400\n", 500},
        {"no memory.stat", unified, 2000, "500\n", "", 1500},
        {"no use to read", unified, 2000, "", "", 2000},
        {"more page cache than use, as counters read apart may say", unified, 2000, "100\n",
         "active_file 80\ninactive_file 80\n", 2000},
        {"page cache that passes 64 bits when added", unified, 2000, "1000\n",
         "active_file 18446744073709551615\ninactive_file 5\n", 2000},
        {"more use than the limit", unified, 1000, "5000\n", "", 0},
    };
    for (const room_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Use and stat go in as raw text, and an empty one counts as zero: with no use to read,
        // the room is the whole limit.
        EXPECT_EQ(room_under_limit(c.limit, group_use{.usage = c.usage, .stat = c.stat}, c.version),
                  c.room);
    }
}

} // namespace
