// load_file within a memory budget: a file's buffer is its length and one
// byte, a stream's stays within a step of its bytes, and neither passes the
// budget, however long the input is or whether it ends at all.
#include "log_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MiB = std::size_t{1} << 20;

class LogFile : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "logreport-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
};

std::string_view content(const file_bytes& file)
{
    return {file.data.get(), file.size};
}

TEST_F(LogFile, RegularFileNeedsItsLengthAndOneByte)
{
    const std::string text(100000, 'x');
    const fs::path path = dir / "a.log";
    std::ofstream(path, std::ios::binary) << text;

    struct budget_case {
        std::size_t budget;
        bool loads;
    };
    for (const budget_case c : {budget_case{text.size(), false}, budget_case{text.size() + 1, true}}) {
        SCOPED_TRACE("budget " + std::to_string(c.budget));
        memory_budget budget{c.budget};
        const std::optional<file_bytes> file = load_file(path.c_str(), budget);
        ASSERT_EQ(file.has_value(), c.loads);
        if (file) {
            EXPECT_EQ(content(*file), text);
        }
        EXPECT_EQ(budget.remaining, c.loads ? 0 : c.budget) << "a refused file takes nothing";
    }
}

TEST_F(LogFile, StreamStaysWithinAStepOfItsBytes)
{
    // More than a few steps, fed in pieces that do not line up with them.
    std::string text;
    while (text.size() < 5 * MiB + 12345) text += "a line of a stream, " + std::to_string(text.size()) + "\n";
    const fs::path fifo = dir / "log.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&fifo, &text] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        for (std::size_t at = 0; at < text.size(); at += 70000) {
            const std::size_t n = std::min<std::size_t>(70000, text.size() - at);
            if (::write(fd, text.data() + at, n) != static_cast<ssize_t>(n)) break;
        }
        ::close(fd);
    });
    memory_budget budget = unlimited_memory;
    const std::optional<file_bytes> file = load_file(fifo.c_str(), budget);
    writer.join();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(content(*file), text);
    EXPECT_LE(file->capacity, text.size() + MiB) << "a stream holds no more than a step beyond its bytes";
    EXPECT_EQ(unlimited_memory.remaining - budget.remaining, file->capacity) << "every byte comes from the budget";
}

TEST_F(LogFile, EndlessStreamIsReadUntilTheBudgetIsSpent)
{
    memory_budget budget{4 * MiB};
    EXPECT_FALSE(load_file("/dev/zero", budget).has_value());
}

} // namespace
