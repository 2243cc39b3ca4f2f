// The report's blocks and their writing: the layout byte for byte, values
// passed through as they are or, for a terminal, escaped in every row, and
// the buffered writer against the plain concatenation of the blocks, across
// its buffer's edges and on failure, with standard output a pipe
// (tests/standard_output.h) on every system.
#include "records/searcher.h"
#include "report/printer.h"

#include "entry_fields.h"
#include "padded_text.h"
#include "standard_output.h"

#include "platform/output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace std::string_literals;

std::string block(std::size_t number, const block_values& values)
{
    std::string out;
    put_entry_block(number, values, [&out](std::string_view piece) { out.append(piece); });
    return out;
}

TEST(Printer, BlockLayoutIsExact)
{
    EXPECT_EQ(
        block(
            1,
            {.ip = "192.0.2.1", .os = "Unknown OS", .browser = "curl (CLI Tool)", .status = "404"}),
        "Entry #1:\n"
        "  IP:      192.0.2.1\n"
        "  OS:      Unknown OS\n"
        "  Browser: curl (CLI Tool)\n"
        "  Status:  404\n"
        "\n");
    const std::size_t largest = std::numeric_limits<std::size_t>::max();
    EXPECT_TRUE(block(largest, {}).starts_with("Entry #" + std::to_string(largest) + ":\n"));
}

TEST(Printer, ValuesPassThroughByteForByte)
{
    EXPECT_EQ(block(3, {.ip = "\xff\0\x80\"<b>"s,
                        .os = "Unknown OS",
                        .browser = "Unknown Browser/Bot",
                        .status = "0099"}),
              "Entry #3:\n  IP:      \xff\0\x80\"<b>\n  OS:      Unknown OS\n"
              "  Browser: Unknown Browser/Bot\n  Status:  0099\n\n"s);
}

// On a terminal every value of a block is escaped, whichever row shows it, so
// that a row added to the layout needs no step of its own: the block expected
// is made by walking the layout's rows.
TEST(Printer, TerminalBlockEscapesTheValueOfEveryRow)
{
    const std::string_view hostile = "a\x1b[2J\x07\x7f\xc2\x9b\xe2\x80\xae\xe2\x80\x1b]0;t\\";
    const std::string escaped =
        "a\\x1b[2J\\x07\\x7f\\xc2\\x9b\\xe2\\x80\\xae\\xe2\\x80\\x1b]0;t\\\\";
    const block_values values{.ip = hostile, .os = hostile, .browser = hostile, .status = hostile};
    std::string expected;
    for (const block_line& line : block_lines) {
        expected += line.label;
        expected += line.field == block_field::number ? "7" : escaped;
        expected += line.after;
        expected += "\n";
    }
    expected += block_end;
    std::string got;
    put_terminal_entry_block(7, values, [&got](std::string_view piece) { got.append(piece); });
    EXPECT_EQ(got, expected);
}

std::optional<searched_log> search(const std::string& text)
{
    heap_array<char> buffer = padded_buffer(text);
    EXPECT_TRUE(buffer.data);
    memory_budget budget = unlimited_memory;
    return search_log(std::move(buffer), budget);
}

// The report of `log` as the blocks of its records, one after another.
std::string blocks_of(const searched_log& log)
{
    std::string expected;
    for (std::size_t i = 0; i < log.entries.size; ++i) {
        const entry_fields f = fields_of(log, i);
        expected +=
            block(i + 1, {.ip = f.ip, .os = f.os, .browser = f.browser, .status = f.status});
    }
    return expected;
}

// Everything `write_report` writes to standard output, which is a pipe
// meanwhile; `result` is what it returned.
std::string captured(const searched_log& log, write_result& result)
{
    return through_a_pipe([&log] { return write_report(output_stream::standard_output, log); },
                          result);
}

TEST(Printer, LargeReportIsWrittenWholeAndInOrder)
{
    // Enough blocks to cross the write buffer several times.
    std::string text;
    for (int i = 0; i < 50000; ++i) {
        text += "10.0.0." + std::to_string(i % 256) + " - - [t] \"r\" " +
                std::to_string(100 + i % 500) + " 1 \"f\" \"Linux\"\n";
    }
    const std::optional<searched_log> log = search(text);
    ASSERT_TRUE(log);
    write_result result = write_result::failed;
    EXPECT_EQ(captured(*log, result), blocks_of(*log));
    EXPECT_EQ(result, write_result::written);
}

// The writer gathers pieces in a buffer of 1 MiB and writes larger ones
// straight from the kept text: pieces that just fit, just do not, or are
// much larger, between small ones, must all come out whole and in order.
TEST(Printer, PiecesAroundTheBufferSizeComeOutInOrder)
{
    constexpr std::size_t buffer = std::size_t{1} << 20;
    std::string text;
    for (std::size_t length : {std::size_t{1}, buffer - 40, buffer - 1, buffer, buffer + 1,
                               3 * buffer, std::size_t{5}}) {
        text += std::to_string(length) + std::string(length, 'i') +
                " - - [t] \"r\" 200 1 \"f\" \"Android\"\n";
        text += "192.0.2.1 - - [t] \"r\" 404 1 \"f\" \"\"\n";
    }
    const std::optional<searched_log> log = search(text);
    ASSERT_TRUE(log);
    write_result result = write_result::failed;
    EXPECT_TRUE(captured(*log, result) == blocks_of(*log)) << "the report differs";
    EXPECT_EQ(result, write_result::written);
}

// Values are copied in pieces of a fixed size where the log has the bytes
// for it: values near the log's end, and values around a piece's size, must
// come out whole and alone.
TEST(Printer, ValuesNearTheEndAndAroundAPieceComeOutWhole)
{
    const struct {
        const char* what;
        std::string log;
    } cases[] = {
        {"a last line without a line feed", R"(h - - [t] "r" 2 1 "f" "u")"},
        {"a last line ending in a line feed", "192.0.2.1 - - [t] \"r\" 404 1 \"f\" \"u\"\n"},
        {"an address of 31 bytes", std::string(31, 'a') + R"( - - [t] "r" 200 1 "f" "u")"},
        {"an address of 32 bytes", std::string(32, 'a') + R"( - - [t] "r" 200 1 "f" "u")"},
        {"an address of 33 bytes", std::string(33, 'a') + R"( - - [t] "r" 200 1 "f" "u")"},
        {"a status of 40 digits", "h - - [t] \"r\" " + std::string(40, '7') + " 1 \"f\" \"u\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Alone, and last after another block.
        const std::string before = "10.0.0.1 - - [t] \"r\" 200 1 \"f\" \"Linux\"\n";
        for (const std::string& text : {c.log, before + c.log}) {
            const std::optional<searched_log> log = search(text);
            ASSERT_TRUE(log);
            ASSERT_GT(log->entries.size, 0U);
            write_result result = write_result::failed;
            EXPECT_EQ(captured(*log, result), blocks_of(*log));
            EXPECT_EQ(result, write_result::written);
        }
    }
}

TEST(Printer, EmptyReportWritesNothing)
{
    const std::optional<searched_log> log = search("not a line of the log\n");
    ASSERT_TRUE(log);
    write_result result = write_result::failed;
    EXPECT_EQ(captured(*log, result), "");
    EXPECT_EQ(result, write_result::written);
}

TEST(Printer, FailedWriteIsReported)
{
    const std::optional<searched_log> log = search(R"(h - - [t] "r" 2 1 "f" "u")");
    ASSERT_TRUE(log);
    const write_result result =
        with_refusing_output([&log] { return write_report(output_stream::standard_output, *log); });
    EXPECT_EQ(result, write_result::failed);
}

} // namespace
