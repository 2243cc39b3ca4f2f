// The memory budget: what the system's files tell, the arithmetic that turns
// it into a budget, and growth that takes from the budget. The files are read
// from a small tree that stands in for /proc and /sys/fs/cgroup.
#include "memory_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

// What is left of `have` bytes after the margin.
std::size_t after_margin(std::uint64_t have)
{
    const std::uint64_t left = have - have / 16 - 16 * MiB;
    return static_cast<std::size_t>(std::min<std::uint64_t>(left, unlimited));
}

struct budget_case {
    const char* name;
    memory_facts facts;
    std::size_t budget;
};

TEST(MemoryBudget, IsWhatCanBeHadLessTheMargin)
{
    const budget_case cases[] = {
        {"physical memory alone", {std::nullopt, std::nullopt, std::nullopt, 8 * GiB}, after_margin(8 * GiB)},
        {"available memory, not the physical", {2 * GiB, std::nullopt, std::nullopt, 8 * GiB}, after_margin(2 * GiB)},
        {"available memory and free swap", {2 * GiB, 1 * GiB, std::nullopt, 8 * GiB}, after_margin(3 * GiB)},
        {"swap alone tells nothing", {std::nullopt, 1 * GiB, std::nullopt, 8 * GiB}, after_margin(8 * GiB)},
        {"a group's room below the machine's", {2 * GiB, 1 * GiB, 512 * MiB, 8 * GiB}, after_margin(512 * MiB)},
        {"a group's room above the machine's", {2 * GiB, 1 * GiB, 64 * GiB, 8 * GiB}, after_margin(3 * GiB)},
        {"a group's room with nothing else known", {std::nullopt, std::nullopt, 512 * MiB, std::nullopt},
         after_margin(512 * MiB)},
        {"less than the margin", {16 * MiB, 0, std::nullopt, 8 * GiB}, 0},
        {"a full group", {2 * GiB, 0, 0, 8 * GiB}, 0},
        {"numbers too large to add", {std::numeric_limits<std::uint64_t>::max(), 1 * GiB, std::nullopt, 8 * GiB},
         after_margin(std::numeric_limits<std::uint64_t>::max())},
        {"nothing known", {}, unlimited},
    };
    for (const budget_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(budget_for(c.facts), c.budget);
    }
}

// A stand-in for the system's files: each is a path under the root and its
// text; a text of nullopt makes a directory there, which opens but cannot be
// read as a file.
struct fake_file {
    std::string path;
    std::optional<std::string> text;
};

struct facts_case {
    const char* name;
    std::vector<fake_file> files;
    std::optional<std::uint64_t> available;
    std::optional<std::uint64_t> swap_free;
    std::optional<std::uint64_t> group_room;
};

const std::string meminfo = "MemTotal:       24680652 kB\n"
                            "MemFree:        24162348 kB\n"
                            "MemAvailable:   20000000 kB\n"
                            "SwapCached:            0 kB\n"
                            "SwapTotal:       4000000 kB\n"
                            "SwapFree:        3000000 kB\n";
constexpr std::uint64_t meminfo_available = std::uint64_t{20000000} * 1024;
constexpr std::uint64_t meminfo_swap = std::uint64_t{3000000} * 1024;

const std::string v2_self = "0::/system.slice/web.service\n";
const std::string v1_self = "12:pids:/web\n4:cpu,memory,cpuacct:/web\n1:name=systemd:/web\n";
const std::string v2_dir = "/sys/fs/cgroup/system.slice/web.service";
const std::string v1_dir = "/sys/fs/cgroup/memory/web";

TEST(MemoryFacts, AreReadFromTheSystemsFiles)
{
    const std::string v2_stat = "anon 300000000\nfile 700000000\nactive_file 100000000\ninactive_file 600000000\n";
    const facts_case cases[] = {
        {"meminfo alone", {{"/proc/meminfo", meminfo}}, meminfo_available, meminfo_swap, std::nullopt},
        {"no meminfo", {}, std::nullopt, std::nullopt, std::nullopt},
        {"meminfo that cannot be read", {{"/proc/meminfo", std::nullopt}}, std::nullopt, std::nullopt, std::nullopt},
        {"a kernel too old to tell what is available",
         {{"/proc/meminfo", "MemTotal: 1000 kB\nMemFree: 500 kB\nSwapFree: 0 kB\n"}},
         std::nullopt,
         0,
         std::nullopt},
        {"names that only begin alike",
         {{"/proc/meminfo", "MemAvailableX: 7 kB\nSwapFreeish: 9 kB\nMemAvailable: 5 kB\n"}},
         5 * 1024,
         std::nullopt,
         std::nullopt},
        {"unified group with a limit",
         {{"/proc/meminfo", meminfo},
          {"/proc/self/cgroup", v2_self},
          {v2_dir + "/memory.max", "2147483648\n"},
          {v2_dir + "/memory.current", "1000000000\n"},
          {v2_dir + "/memory.stat", v2_stat}},
         meminfo_available,
         meminfo_swap,
         2147483648 - (1000000000 - 600000000)},
        {"unified group without a limit",
         {{"/proc/self/cgroup", v2_self}, {v2_dir + "/memory.max", "max\n"}, {v2_dir + "/memory.current", "5\n"}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"unified group whose use cannot be read",
         {{"/proc/self/cgroup", v2_self}, {v2_dir + "/memory.max", "2147483648\n"}, {v2_dir + "/memory.current", std::nullopt}},
         std::nullopt,
         std::nullopt,
         2147483648},
        {"a parent's limit below the group's",
         {{"/proc/self/cgroup", v2_self},
          {v2_dir + "/memory.max", "4294967296\n"},
          {v2_dir + "/memory.current", "0\n"},
          {"/sys/fs/cgroup/system.slice/memory.max", "1073741824\n"},
          {"/sys/fs/cgroup/system.slice/memory.current", "73741824\n"}},
         std::nullopt,
         std::nullopt,
         1000000000},
        {"a container that mounts its own group as the root",
         {{"/proc/self/cgroup", "0::/kubepods/pod1/abc\n"},
          {"/sys/fs/cgroup/memory.max", "536870912\n"},
          {"/sys/fs/cgroup/memory.current", "36870912\n"}},
         std::nullopt,
         std::nullopt,
         500000000},
        {"a group that holds more than its limit",
         {{"/proc/self/cgroup", v2_self}, {v2_dir + "/memory.max", "1000\n"}, {v2_dir + "/memory.current", "5000\n"}},
         std::nullopt,
         std::nullopt,
         0},
        {"version 1 group with a limit",
         {{"/proc/self/cgroup", v1_self},
          {v1_dir + "/memory.limit_in_bytes", "1073741824\n"},
          {v1_dir + "/memory.usage_in_bytes", "600000000\n"},
          {v1_dir + "/memory.stat", "cache 500000000\nrss 100000000\ninactive_file 1\ntotal_inactive_file 400000000\n"}},
         std::nullopt,
         std::nullopt,
         1073741824 - (600000000 - 400000000)},
        {"version 1 group without a limit, as the kernel writes it",
         {{"/proc/self/cgroup", v1_self},
          {v1_dir + "/memory.limit_in_bytes", "9223372036854771712\n"},
          {v1_dir + "/memory.usage_in_bytes", "600000000\n"}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"version 1 group whose limit cannot be read",
         {{"/proc/self/cgroup", v1_self}, {v1_dir + "/memory.limit_in_bytes", std::nullopt}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"both versions: the lesser room",
         {{"/proc/self/cgroup", v1_self + v2_self},
          {v1_dir + "/memory.limit_in_bytes", "3000\n"},
          {v2_dir + "/memory.max", "2000\n"}},
         std::nullopt,
         std::nullopt,
         2000},
        {"no memory controller in the list", {{"/proc/self/cgroup", "3:cpu:/web\n"}, {"/sys/fs/cgroup/memory/web/memory.limit_in_bytes", "1000\n"}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };

    std::string pattern = (fs::temp_directory_path() / "logreport-memory-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path scratch = pattern;
    int tree = 0;
    for (const facts_case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = scratch / std::to_string(tree++);
        fs::create_directories(root);
        for (const fake_file& file : c.files) {
            const fs::path path = root / file.path.substr(1);
            fs::create_directories(path.parent_path());
            if (!file.text) {
                fs::create_directory(path);
                continue;
            }
            std::ofstream(path, std::ios::binary) << *file.text;
        }
        const memory_facts facts = read_memory_facts(root.c_str());
        EXPECT_EQ(facts.available, c.available);
        EXPECT_EQ(facts.swap_free, c.swap_free);
        EXPECT_EQ(facts.group_room, c.group_room);
    }
    fs::remove_all(scratch);
}

TEST(MemoryBudget, GrowthTakesItsBytesFromTheBudget)
{
    heap_array<std::uint32_t> array;
    memory_budget budget{100};
    ASSERT_TRUE(grow_within_budget(array, 10, budget));
    EXPECT_EQ(budget.remaining, 60u);
    ASSERT_TRUE(grow_within_budget(array, 25, budget)) << "growth takes only the new bytes";
    EXPECT_EQ(budget.remaining, 0u);
    EXPECT_FALSE(grow_within_budget(array, 26, budget));
    EXPECT_EQ(array.capacity, 25u) << "a refused growth leaves the array as it was";
    EXPECT_EQ(budget.remaining, 0u);

    memory_budget ample = unlimited_memory;
    EXPECT_FALSE(grow_within_budget(array, unlimited, ample)) << "more bytes than a size can count";
    EXPECT_EQ(ample.remaining, unlimited) << "a refused growth takes nothing";
}

} // namespace
