// The report on a terminal, a pipe and a file: on a pseudo-terminal no value
// of the log, in any field, shows a byte that the terminal would act on,
// while a pipe and a file get every byte as the log has it.
#include "records/searcher.h"
#include "report/printer.h"
#include "report/terminal_text.h"

#include "padded_text.h"
#include "standard_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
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

TEST(TerminalReport, AddressesShowNoControlByteOnATerminalAndEveryByteElsewhere)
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Blocks around the escaped one go the fast way: all must stay in order.
        const searched_log log =
            search("192.0.2.1" + rest + c.address + rest + "caf\xc3\xa9" + rest);
        ASSERT_EQ(log.entries.size, 3U);
        const std::string exact =
            block("1", "192.0.2.1") + block("2", c.address) + block("3", "caf\xc3\xa9");

        write_result result = write_result::failed;
        std::string why;
        const std::optional<std::string> shown = on_a_terminal(log, result, why);
        if (shown) {
            EXPECT_EQ(*shown,
                      block("1", "192.0.2.1") + block("2", c.shown) + block("3", "caf\xc3\xa9"));
            EXPECT_EQ(result, write_result::written);
        }

        EXPECT_EQ(through_a_pipe([&log] { return report(log); }, result), exact);
        EXPECT_EQ(result, write_result::written);
        EXPECT_EQ(in_a_file(log, result), exact);
        EXPECT_EQ(result, write_result::written);
        if (!shown) GTEST_SKIP() << why << "; to a pipe and a file only";
    }
}

// Bytes that a terminal acts on (no `]`, which ends the time), in each field
// of the format that may hold them, one at a time between clean lines and all at once: whichever
// rows the layout has, none of them may bring one to the terminal, on the fast path's check and on
// the slow path alike.
TEST(TerminalReport, NoFieldOfTheLogActsOnTheTerminal)
{
    const std::string hostile = "\x1b[31m\x07\x7f\xc2\x9b\xe2\x80\xae\xe2\x80\x1b[2J";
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
        std::size_t blocks = 0;
        for (std::size_t at = 0; at < shown->size();) {
            const std::size_t end = std::min(shown->find('\n', at), shown->size());
            const std::string_view text = std::string_view(*shown).substr(at, end - at);
            EXPECT_TRUE(all_shown_as_is(text)) << "at byte " << at + shown_as_is(text);
            if (text.starts_with(block_lines.front().label)) ++blocks;
            at = end + 1;
        }
        EXPECT_EQ(blocks, 3U);
    }
}

} // namespace
