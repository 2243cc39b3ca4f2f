#include "report.h"

#include <gtest/gtest.h>

#include <deque>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

// A record whose texts are views into a copy of `line` that lives as long as the test program.
log_entry entry_from(std::string_view line)
{
    static std::deque<std::string> lines;
    std::optional<line_match> match = match_line(lines.emplace_back(line));
    EXPECT_TRUE(match) << line;
    return log_entry(*match, classify(match->user_agent));
}

TEST(Report, BlockLayoutIsExact)
{
    std::string out;
    append_entry_block(out, 1, entry_from(R"(192.0.2.1 - - [t] "GET / HTTP/1.1" 404 - "-" "curl/8.0")"));
    EXPECT_EQ(out,
              "Entry #1:\n"
              "  IP:      192.0.2.1\n"
              "  OS:      Unknown OS\n"
              "  Browser: curl (CLI Tool)\n"
              "  Status:  404\n"
              "\n");
}

TEST(Report, ValuesPassThroughByteForByte)
{
    std::string out;
    append_entry_block(out, 3, entry_from("\xff\0\x80\"<b> - - [t] \"r\" 0099 1 \"f\" \"u\""s));
    EXPECT_EQ(out, "Entry #3:\n  IP:      \xff\0\x80\"<b>\n  OS:      Unknown OS\n"
                   "  Browser: Unknown Browser/Bot\n  Status:  0099\n\n"s);
}

// Reads everything written to the other end of a pipe while `write` runs.
std::string captured(bool (*write)(int, std::span<const log_entry>), const std::vector<log_entry>& entries,
                     bool& ok)
{
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    std::string got;
    std::thread reader([&got, in = ends[0]] {
        char chunk[65536];
        ssize_t n;
        while ((n = ::read(in, chunk, sizeof chunk)) > 0) got.append(chunk, static_cast<std::size_t>(n));
    });
    ok = write(ends[1], entries);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    return got;
}

TEST(Report, LargeReportIsWrittenWholeAndInOrder)
{
    // Enough blocks to cross the write buffer several times.
    std::vector<log_entry> entries;
    for (int i = 0; i < 50000; ++i) {
        entries.push_back(entry_from("10.0.0." + std::to_string(i % 256) + " - - [t] \"r\" " +
                                     std::to_string(100 + i % 500) + " 1 \"f\" \"Linux\""));
    }
    std::string expected;
    for (std::size_t i = 0; i < entries.size(); ++i) append_entry_block(expected, i + 1, entries[i]);

    bool ok = false;
    EXPECT_EQ(captured(write_report, entries, ok), expected);
    EXPECT_TRUE(ok);
}

// The writer gathers pieces in a buffer of 1 MiB and writes larger ones
// straight from the record: pieces that just fit, just do not, or are much
// larger, between small ones, must all come out whole and in order.
TEST(Report, PiecesAroundTheBufferSizeComeOutInOrder)
{
    constexpr std::size_t buffer = std::size_t{1} << 20;
    std::vector<log_entry> entries;
    for (std::size_t length : {std::size_t{1}, buffer - 40, buffer - 1, buffer, buffer + 1, 3 * buffer, std::size_t{5}}) {
        const std::string ip = std::to_string(length) + std::string(length, 'i');
        entries.push_back(entry_from(ip + " - - [t] \"r\" 200 1 \"f\" \"Android\""));
        entries.push_back(entry_from("192.0.2.1 - - [t] \"r\" 404 1 \"f\" \"\""));
    }
    std::string expected;
    for (std::size_t i = 0; i < entries.size(); ++i) append_entry_block(expected, i + 1, entries[i]);

    bool ok = false;
    EXPECT_TRUE(captured(write_report, entries, ok) == expected) << "the report differs";
    EXPECT_TRUE(ok);
}

TEST(Report, EmptyReportWritesNothing)
{
    bool ok = false;
    EXPECT_EQ(captured(write_report, {}, ok), "");
    EXPECT_TRUE(ok);
}

TEST(Report, FailedWriteIsReported)
{
    int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const log_entry one[] = {entry_from(R"(h - - [t] "r" 2 1 "f" "u")")};
    EXPECT_FALSE(write_report(full, one));
    EXPECT_FALSE(write_all(full, "x"));
    ::close(full);
    EXPECT_FALSE(write_all(-1, "x"));
    EXPECT_TRUE(write_all(-1, ""));
}

TEST(Report, NonBlockingPipeIsWaitedFor)
{
    // A descriptor inherited in non-blocking mode must not lose what does not fit at once.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    const std::string big(std::size_t{4} << 20, 'x');
    std::string got;
    std::thread reader([&got, in = ends[0], want = big.size()] {
        char chunk[65536];
        while (got.size() < want) {
            ssize_t n = ::read(in, chunk, sizeof chunk);
            if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
            else if (n == 0) break;
            else std::this_thread::yield();
        }
    });
    EXPECT_TRUE(write_all(ends[1], big));
    reader.join();
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(got.size(), big.size());
}

} // namespace
