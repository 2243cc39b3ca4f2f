// The report on a terminal, a pipe and a file: on a pseudo-terminal every
// value of the log, in any row, shows printable ASCII alone, on the fast path
// and the slow path alike, while a pipe and a file get every byte as the log
// has it.
#include "records/searcher.h"
#include "report/printer.h"

#include "padded_text.h"
#include "standard_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

searched_log search(const std::string& text)
{
    heap_array<char> buffer = padded_buffer(text);
    EXPECT_TRUE(buffer.data);
    memory_budget budget = unlimited_memory;
    std::optional<searched_log> log = search_log(std::move(buffer), budget);
    EXPECT_TRUE(log);
    return log ? std::move(*log) : searched_log{};
}

write_result report(const searched_log& log)
{
    return write_report(output_stream::standard_output, log);
}

// Standard output as `fd` while the report of `log` is written; `fd` stays open.
write_result report_to(int fd, const searched_log& log)
{
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    const write_result result = report(log);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return result;
}

// What the report of `log` shows on a pseudo-terminal, its bytes as the
// terminal gets them (no line feed made a carriage return and a line feed);
// `why` says why there is none where the system gives no pseudo-terminal.
std::optional<std::string> on_a_terminal(const searched_log& log, write_result& result,
                                         std::string& why)
{
    const int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0) {
        why = std::string("no pseudo-terminal: ") + std::strerror(errno);
        if (controller >= 0) ::close(controller);
        return std::nullopt;
    }
    const int terminal = ::open(::ptsname(controller), O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal, 0);
    termios settings{};
    EXPECT_EQ(::tcgetattr(terminal, &settings), 0);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    EXPECT_EQ(::tcsetattr(terminal, TCSANOW, &settings), 0);
    std::string shown;
    std::thread reader([&shown, controller] {
        char chunk[4096];
        ssize_t n = 0;
        // The read fails (EIO on Linux) once the terminal's side is closed.
        while ((n = ::read(controller, chunk, sizeof chunk)) > 0)
            shown.append(chunk, static_cast<std::size_t>(n));
    });
    result = report_to(terminal, log);
    ::close(terminal);
    reader.join();
    ::close(controller);
    return shown;
}

std::string in_a_file(const searched_log& log, write_result& result)
{
    const fs::path path =
        fs::temp_directory_path() / ("logreport-terminal-" + std::to_string(::getpid()));
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    result = report_to(fd, log);
    ::close(fd);
    std::ifstream in(path, std::ios::binary);
    std::string got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(path);
    return got;
}

std::string block(const std::string& number, const std::string& address)
{
    return "Entry #" + number + ":\n  IP:      " + address +
           "\n  OS:      Unknown OS\n  Browser: curl (CLI Tool)\n  Status:  200\n\n";
}

const std::string rest = " - - [t] \"GET / HTTP/1.1\" 200 12 \"-\" \"curl/8.11.1\"\n";

TEST(TerminalReport, AddressesShowPrintableAsciiAloneOnATerminalAndEveryByteElsewhere)
{
    const struct {
        const char* what;
        std::string address;
        std::string shown;
    } cases[] = {
        {"ESC, BEL, a C1 CSI and DEL",
         "1.2.3.4\x1b[31mEVIL\x07\x9b"
         "2J\x7f",
         "1.2.3.4\\x1b[31mEVIL\\x07\\x9b2J\\x7f"},
        {"ESC after a three-byte lead and a good second byte", "1.2.3.4\xe2\x80\x1b[31m",
         "1.2.3.4\\xe2\\x80\\x1b[31m"},
        {"a right-to-left override",
         "\xe2\x80\xae"
         "4.3.2.1",
         "\\xe2\\x80\\xae4.3.2.1"},
        {"a title set by an operating-system command", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"a zero-width space", "1.1\xe2\x80\x8b.1.1", "1.1\\xe2\\x80\\x8b.1.1"},
        {"a word joiner", "1.1\xe2\x81\xa0.1.1", "1.1\\xe2\\x81\\xa0.1.1"},
        {"a byte order mark",
         "\xef\xbb\xbf"
         "1.1.1.1",
         "\\xef\\xbb\\xbf1.1.1.1"},
        {"a soft hyphen", "1.1\xc2\xad.1.1", "1.1\\xc2\\xad.1.1"},
        {"a line separator", "1.1.1.1\xe2\x80\xa8", "1.1.1.1\\xe2\\x80\\xa8"},
        {"a backslash, and the text of an escape", "1.1.1.1\\x1b", "1.1.1.1\\\\x1b"},
        {"a letter past ASCII", "caf\xc3\xa9", "caf\\xc3\\xa9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Blocks around the escaped one go the fast way: all must stay in order.
        const searched_log log = search("192.0.2.1" + rest + c.address + rest + "10.0.0.3" + rest);
        ASSERT_EQ(log.entries.size, 3U);
        const std::string exact =
            block("1", "192.0.2.1") + block("2", c.address) + block("3", "10.0.0.3");

        write_result result = write_result::failed;
        std::string why;
        const std::optional<std::string> shown = on_a_terminal(log, result, why);
        if (shown) {
            EXPECT_EQ(*shown,
                      block("1", "192.0.2.1") + block("2", c.shown) + block("3", "10.0.0.3"));
            EXPECT_EQ(result, write_result::written);
        }

        EXPECT_EQ(through_a_pipe([&log] { return report(log); }, result), exact);
        EXPECT_EQ(result, write_result::written);
        EXPECT_EQ(in_a_file(log, result), exact);
        EXPECT_EQ(result, write_result::written);
        if (!shown) GTEST_SKIP() << why << "; to a pipe and a file only";
    }
}

// Whether a terminal shows every byte of `text` as a character: printable
// ASCII and line feeds alone.
bool only_printable(std::string_view text, std::size_t& at)
{
    for (at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte != '\n' && (byte < 0x20 || byte > 0x7E)) return false;
    }
    return true;
}

// Bytes that a terminal acts on (no `]`, which ends the time), in each field
// of the format that may hold them, one at a time between clean lines, all at
// once, and all but the address, so that the block goes the fast way: none
// may bring one to the terminal.
TEST(TerminalReport, NoFieldOfTheLogActsOnTheTerminal)
{
    const std::string hostile = "\x1b[31m\x07\x7f\xc2\x9b\xe2\x80\xae\xe2\x80\x8b\xe2\x80\x1b[2J";
    const auto line = [](const std::string& address, const std::string& time,
                         const std::string& request, const std::string& referrer,
                         const std::string& agent) {
        return address + " - - [" + time + "] \"" + request + "\" 200 12 \"" + referrer + "\" \"" +
               agent + "\"\n";
    };
    const std::string clean = line("192.0.2.1", "t", "GET / HTTP/1.1", "-", "curl/8.11.1");
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"the address", line("1.2.3.4" + hostile, "t", "GET / HTTP/1.1", "-", "curl/8.11.1")},
        {"the time", line("192.0.2.2", hostile, "GET / HTTP/1.1", "-", "curl/8.11.1")},
        {"the request", line("192.0.2.2", "t", "GET /" + hostile + " HTTP/1.1", "-", "curl")},
        {"the referrer", line("192.0.2.2", "t", "GET / HTTP/1.1", hostile, "curl/8.11.1")},
        {"the user agent", line("192.0.2.2", "t", "GET / HTTP/1.1", "-", "curl/8.11.1" + hostile)},
        {"every field", line(hostile, hostile, hostile, hostile, hostile)},
        {"every field but the address", line("192.0.2.2", hostile, hostile, hostile, hostile)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const searched_log log = search(clean + c.line + clean);
        ASSERT_EQ(log.entries.size, 3U);
        write_result result = write_result::failed;
        std::string why;
        const std::optional<std::string> shown = on_a_terminal(log, result, why);
        if (!shown) GTEST_SKIP() << why;
        EXPECT_EQ(result, write_result::written);
        std::size_t at = 0;
        EXPECT_TRUE(only_printable(*shown, at)) << "at byte " << at;
        EXPECT_EQ(std::count(shown->begin(), shown->end(), '#'), 3);
    }
}

// Points the value that `field` shows in `entry` at the `length` bytes at
// `at` in the log; false for a field whose value is not the log's (the
// number, a label). A field added to the layout is a warning here until it
// says where its value lies in a record.
bool point_value(log_entry& entry, block_field field, std::size_t at, std::size_t length)
{
    switch (field) {
    case block_field::ip:
        entry.at = at;
        entry.ip_length = static_cast<std::uint32_t>(length);
        return true;
    case block_field::status:
        entry.status_at = at;
        entry.status_length = static_cast<std::uint16_t>(length);
        return true;
    case block_field::number:
    case block_field::os:
    case block_field::browser:
        break;
    }
    return false;
}

// Each row of the layout whose value comes from the log, made hostile in one
// record while every other value stays printable ASCII, so that the block
// goes the fast way unless the fast path's check sees that row; then every
// such row at once, which goes the slow way. Whatever way it goes, the
// terminal shows the hostile value escaped and the rest as a pipe gets it.
TEST(TerminalReport, EachValueOfTheLogIsEscapedWhicheverWayItsBlockGoes)
{
    const std::string hostile = "6\x1b[2J\\x1b\x07\xe2\x80\x8b\xc3\xa9\x7f";
    const std::string escaped = "6\\x1b[2J\\\\x1b\\x07\\xe2\\x80\\x8b\\xc3\\xa9\\x7f";
    const std::string text =
        "192.0.2.1" + rest + "192.0.2.2" + rest + "192.0.2.3" + rest + "\n" + hostile + "\n";
    const std::size_t hostile_at = text.find(hostile);

    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < block_lines.size(); ++row) {
        log_entry probe{};
        if (point_value(probe, block_lines[row].field, 0, 0)) rows.push_back(row);
    }
    ASSERT_FALSE(rows.empty());
    std::vector<std::vector<std::size_t>> cases;
    for (const std::size_t row : rows) cases.push_back({row});
    cases.push_back(rows);

    for (const std::vector<std::size_t>& hostile_rows : cases) {
        std::string what = "rows";
        for (const std::size_t row : hostile_rows)
            what += " '" + std::string(block_lines[row].label) + "'";
        SCOPED_TRACE(what);
        searched_log log = search(text);
        ASSERT_EQ(log.entries.size, 3U);
        for (const std::size_t row : hostile_rows) {
            point_value(log.entries.data.get()[1], block_lines[row].field, hostile_at,
                        hostile.size());
        }

        write_result result = write_result::failed;
        const std::string exact = through_a_pipe([&log] { return report(log); }, result);
        EXPECT_EQ(result, write_result::written);
        std::string expected = exact;
        std::size_t found = 0;
        for (std::size_t at = 0; (at = expected.find(hostile, at)) != std::string::npos; ++found) {
            expected.replace(at, hostile.size(), escaped);
            at += escaped.size();
        }
        ASSERT_EQ(found, hostile_rows.size()) << "the report shows each hostile value once";

        std::string why;
        const std::optional<std::string> shown = on_a_terminal(log, result, why);
        if (!shown) GTEST_SKIP() << why;
        EXPECT_EQ(result, write_result::written);
        EXPECT_EQ(*shown, expected);
    }
}

} // namespace
