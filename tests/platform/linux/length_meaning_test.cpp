// The files whose length tells nothing of their content, on Linux: those of
// the kernel's own file systems, which the system names. Each of those this
// system has (/proc's, which tell 0, /sys's, which tell a page, a control
// group's) loads as a plain read of it gives it; the test's own file in the
// temporary folder is taken at its length's word.
#include "memory/log_file.h"
#include "platform/input_file.h"

#include "file_bytes_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Whether `path` opens, and its length tells its content.
std::optional<bool> tells(const std::string& path)
{
    const std::optional<input_file> file = open_input(path.c_str());
    if (!file) return std::nullopt;
    const bool answer = length_tells_content(*file);
    close_input(*file);
    return answer;
}

TEST(LengthMeaning, OnlyTheKernelsOwnFilesTellNothingAndLoadAsTheyRead)
{
    std::string pattern = (fs::temp_directory_path() / "logreport-length-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "a.log";
    std::ofstream(file) << "a line\n";
    EXPECT_EQ(tells(file.string()), true);
    fs::remove_all(pattern);
    int found = 0;
    for (const char* path :
         {"/proc/version", "/proc/self/status", "/sys/devices/system/cpu/possible",
          "/sys/fs/cgroup/cgroup.controllers", "/sys/fs/cgroup/unified/cgroup.controllers",
          "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        ++found;
        SCOPED_TRACE(path);
        EXPECT_EQ(tells(path), false);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        memory_budget budget = unlimited_memory;
        const std::optional<file_bytes> loaded = load_file(path, budget);
        ASSERT_TRUE(loaded.has_value());
        // /proc/self/status is the reader's own, and differs between two.
        if (std::string(path) != "/proc/self/status") {
            EXPECT_EQ(content(*loaded), text);
        }
    }
    if (found == 0) GTEST_SKIP() << "this system shows neither /proc nor /sys";
}

} // namespace
