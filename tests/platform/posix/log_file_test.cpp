// load_file: the bytes of a file or a stream exactly, whatever their size
// against the pieces they are read in and however a pipe delivers them; and
// within a memory budget: a file's buffer is its length, a stream's stays
// within a step of its bytes, and neither passes the budget, however long the
// input is or whether it ends at all.
#include "memory/log_file.h"
#include "platform/large_buffers.h"

#include "fifo_writer.h"
#include "file_bytes_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// Sizes around the piece the file is read in, by path and through a pipe fed
// in odd pieces: every byte arrives once and in order.
TEST_F(LogFile, EveryByteArrivesWhateverTheSizeAgainstThePieces)
{
    constexpr std::size_t piece = read_piece_bytes;
    const std::size_t sizes[] = {0, 1, piece - 1, piece, piece + 1, 2 * piece + 3, 5 * piece + 7};
    const fs::path fifo = dir / "log.fifo";
    std::string no_fifo;
    const bool fifos = make_fifo(fifo, no_fifo);
    for (const std::size_t size : sizes) {
        const std::string text = numbered_lines(size);
        const fs::path path = dir / "sized.log";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        for (const bool stream : {false, true}) {
            if (stream && !fifos) continue;
            SCOPED_TRACE(std::to_string(size) + " bytes " +
                         (stream ? "through a pipe" : "by path"));
            std::thread writer;
            if (stream) writer = fifo_writer(fifo, text, {1, 4093, 7, piece + 1, 65536});
            memory_budget budget = unlimited_memory;
            const std::optional<file_bytes> file =
                load_file((stream ? fifo : path).c_str(), budget);
            if (writer.joinable()) writer.join();
            ASSERT_TRUE(file.has_value());
            EXPECT_TRUE(content(*file) == text) << "the bytes differ";
            ASSERT_GE(file->capacity - file->size, text_padding);
            EXPECT_EQ(std::string_view(file->data.get() + file->size, text_padding),
                      std::string(text_padding, '\0'))
                << "the padding past the bytes is zero";
        }
    }
    if (!fifos) GTEST_SKIP() << no_fifo << "; read by path only";
}

TEST_F(LogFile, RegularFileNeedsItsLength)
{
    const std::string text(100000, 'x');
    const fs::path path = dir / "a.log";
    std::ofstream(path, std::ios::binary) << text;

    struct budget_case {
        std::size_t budget;
        bool loads;
    };
    // The buffer holds the padding too.
    const std::size_t needed = text.size() + text_padding;
    for (const budget_case c : {budget_case{needed - 1, false}, budget_case{needed, true}}) {
        SCOPED_TRACE("budget " + std::to_string(c.budget));
        memory_budget budget{.remaining = c.budget};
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
    while (text.size() < 5 * MiB + 12345)
        text += "a line of a stream, " + std::to_string(text.size()) + "\n";
    const fs::path fifo = dir / "log.fifo";
    std::string no_fifo;
    if (!make_fifo(fifo, no_fifo)) GTEST_SKIP() << no_fifo;
    std::thread writer = fifo_writer(fifo, text, {70000});
    memory_budget budget = unlimited_memory;
    const std::optional<file_bytes> file = load_file(fifo.c_str(), budget);
    writer.join();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(content(*file), text);
    if (realloc_moves_pages()) {
        EXPECT_LE(file->capacity, text.size() + MiB)
            << "a stream holds no more than a step beyond its bytes";
    } else {
        // Where realloc copies, the buffer grows by half, so that the copies stay linear.
        EXPECT_LE(file->capacity, text.size() + text.size() / 2 + MiB);
    }
    EXPECT_EQ(unlimited_memory.remaining - budget.remaining, file->capacity)
        << "every byte comes from the budget";
}

// A stream of 1 GiB read in pieces: where realloc copies, every growth
// copies the whole buffer, so the steps must grow with it for the copies to
// stay linear; where it moves pages, the buffer keeps within a step of the
// bytes instead.
TEST(BufferGrowth, StreamGrowthIsLinearInCopiesOrTightInRoom)
{
    const std::size_t stream = std::size_t{1} << 30;
    for (const bool moves_pages : {false, true}) {
        SCOPED_TRACE(moves_pages ? "realloc moves pages" : "realloc copies");
        std::size_t capacity = 65536;
        std::size_t size = 0;
        std::uint64_t copied = 0;
        std::size_t most_room = 0;
        while (size < stream) {
            size = std::min(stream, size + read_piece_bytes);
            if (size <= capacity) continue;
            copied += capacity;
            const std::optional<std::size_t> grown =
                grown_capacity(capacity, size, std::nullopt, moves_pages);
            ASSERT_TRUE(grown);
            ASSERT_GE(*grown, size);
            capacity = *grown;
            most_room = std::max(most_room, capacity - size);
        }
        if (moves_pages) {
            EXPECT_LE(most_room, MiB) << "no more than a step beyond the bytes";
        } else {
            EXPECT_LE(copied, 3 * std::uint64_t{stream}) << "bytes copied by the growths";
            EXPECT_LE(capacity, stream + stream / 2);
        }
    }
    EXPECT_EQ(grown_capacity(10, 10, std::uint64_t{5000}, true), 5000u)
        << "a file that grew takes its new length";
    EXPECT_FALSE(
        grown_capacity(std::numeric_limits<std::size_t>::max() - 1, 1, std::nullopt, true));
}

TEST_F(LogFile, EndlessStreamIsReadUntilTheBudgetIsSpent)
{
    // A missing device would fail to load too, for another reason.
    if (!fs::is_character_file("/dev/zero")) GTEST_SKIP() << "this system has no /dev/zero";
    memory_budget budget{.remaining = 4 * MiB};
    EXPECT_FALSE(load_file("/dev/zero", budget).has_value());
    // What a failure to open or to read would leave untouched.
    EXPECT_LE(budget.remaining, growth_step) << "the budget was spent but for less than a step";
}

} // namespace
