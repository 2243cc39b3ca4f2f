// Linux's memory facts, read from a small tree that stands in for /proc and
// /sys/fs/cgroup.
#include "memory_samples.h"
#include "platform/memory_facts.h"
#include "platform/posix/physical_memory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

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

// read_memory_facts(root) in a thread of its own, waited for `limit` at most:
// nothing when it has not returned by then. The thread is then left running
// with its own copy of the root, and the test fails instead of hanging.
std::optional<memory_facts> facts_within(const std::string& root, std::chrono::seconds limit)
{
    auto result = std::make_shared<std::promise<memory_facts>>();
    std::future<memory_facts> facts = result->get_future();
    std::thread([result, root] { result->set_value(read_memory_facts(root.c_str())); }).detach();
    if (facts.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return facts.get();
}

TEST(MemoryFacts, AreReadFromTheSystemsFiles)
{
    const std::string v2_dir = "/sys/fs/cgroup/system.slice/web.service";
    const std::string v1_dir = "/sys/fs/cgroup/memory/web";
    const facts_case cases[] = {
        {"meminfo alone",
         {{"/proc/meminfo", std::string(meminfo)}},
         20480000000,
         3072000000,
         std::nullopt},
        {"meminfo that cannot be read",
         {{"/proc/meminfo", std::nullopt}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"unified group whose page cache is on the active list",
         {{"/proc/meminfo", std::string(meminfo)},
          {"/proc/self/cgroup", std::string(v2_self)},
          {v2_dir + "/memory.max", "8589934592\n"},
          {v2_dir + "/memory.current", "3200000000\n"},
          {v2_dir + "/memory.stat", std::string(read_twice)}},
         20480000000,
         3072000000,
         8539934592},
        {"a parent's limit below the group's",
         {{"/proc/self/cgroup", std::string(v2_self)},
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
        {"a group path without its leading slash",
         {{"/proc/self/cgroup", "0::system.slice\n"},
          {"/sys/fs/cgroup/system.slice/memory.max", "2000\n"},
          {"/sys/fs/cgroup/memory.max", "3000\n"}},
         std::nullopt,
         std::nullopt,
         2000},
        {"version 1 group with a limit",
         {{"/proc/self/cgroup", std::string(v1_self)},
          {v1_dir + "/memory.limit_in_bytes", "1073741824\n"},
          {v1_dir + "/memory.usage_in_bytes", "600000000\n"},
          {v1_dir + "/memory.stat", "cache 500000000\nrss 100000000\ntotal_inactive_file "
                                    "100000000\ntotal_active_file 300000000\n"}},
         std::nullopt,
         std::nullopt,
         873741824},
        {"version 1 group without a limit, as the kernel writes it",
         {{"/proc/self/cgroup", std::string(v1_self)},
          {v1_dir + "/memory.limit_in_bytes", "9223372036854771712\n"},
          {v1_dir + "/memory.usage_in_bytes", "600000000\n"}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"both versions: the lesser room",
         {{"/proc/self/cgroup", std::string(v1_self) + std::string(v2_self)},
          {v1_dir + "/memory.limit_in_bytes", "3000\n"},
          {v2_dir + "/memory.max", "2000\n"}},
         std::nullopt,
         std::nullopt,
         2000},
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
        const std::optional<memory_facts> facts =
            facts_within(root.string(), std::chrono::seconds(20));
        if (!facts) {
            ADD_FAILURE() << "read_memory_facts did not return within 20 s";
            continue;
        }
        EXPECT_EQ(facts->available, c.available);
        EXPECT_EQ(facts->swap_free, c.swap_free);
        EXPECT_EQ(facts->group_room, c.group_room);
        EXPECT_EQ(facts->physical, physical_memory()) << "from the system, whatever the root";
    }
    fs::remove_all(scratch);
}

// A group whose files' paths are too long for the buffer they are made in
// tells nothing, and the walk goes on to the group above it. The lengths are
// those of the path of memory.max, around the buffer of 8192 bytes: 8191 and
// its NUL just fit. None is opened (the kernel takes no path that long), so
// what would show is a path that overruns its buffer, to the sanitizers or
// as a crash.
TEST(MemoryFacts, GroupWhosePathIsTooLongTellsNothing)
{
    std::string pattern = (fs::temp_directory_path() / "logreport-memory-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "proc/self");
    fs::create_directories(root / "sys/fs/cgroup/a");
    std::ofstream(root / "sys/fs/cgroup/a/memory.max") << "2000\n";
    const std::size_t around = root.string().size() + std::string_view("/sys/fs/cgroup/a/"
                                                                       "/memory.max")
                                                          .size();
    for (const std::size_t length :
         {std::size_t{8191}, std::size_t{8192}, std::size_t{8193}, std::size_t{12000}}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        ASSERT_GT(length, around);
        std::ofstream(root / "proc/self/cgroup", std::ios::trunc)
            << "0::/a/" << std::string(length - around, 'g') << "\n";
        const std::optional<memory_facts> facts =
            facts_within(root.string(), std::chrono::seconds(20));
        ASSERT_TRUE(facts) << "read_memory_facts did not return within 20 s";
        EXPECT_EQ(facts->group_room, 2000U);
    }
    fs::remove_all(root);
}

} // namespace
