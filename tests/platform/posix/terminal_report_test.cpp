// The report on a terminal, a pipe and a file: on a pseudo-terminal the
// address of a block shows no byte that the terminal would act on, while a
// pipe and a file get every byte as the log has it.
#include "records/searcher.h"
#include "report/printer.h"

#include "padded_text.h"
#include "standard_output.h"

#include <gtest/gtest.h>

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

TEST(TerminalReport, AddressesShowNoControlByteOnATerminalAndEveryByteElsewhere)
{
    const std::string evil = "1.2.3.4\x1b[31mEVIL\x07\x9b"
                             "2J\x7f";
    const std::string rest = " - - [t] \"GET / HTTP/1.1\" 200 12 \"-\" \"curl/8.11.1\"\n";
    // Blocks around the escaped one go the fast way: all must stay in order.
    const searched_log log = search("192.0.2.1" + rest + evil + rest + "caf\xc3\xa9" + rest);
    ASSERT_EQ(log.entries.size, 3U);
    const std::string exact =
        block("1", "192.0.2.1") + block("2", evil) + block("3", "caf\xc3\xa9");

    write_result result = write_result::failed;
    std::string why;
    const std::optional<std::string> shown = on_a_terminal(log, result, why);
    if (shown) {
        EXPECT_EQ(*shown, block("1", "192.0.2.1") +
                              block("2", "1.2.3.4\\x1b[31mEVIL\\x07\\x9b2J\\x7f") +
                              block("3", "caf\xc3\xa9"));
        EXPECT_EQ(result, write_result::written);
    }

    EXPECT_EQ(through_a_pipe([&log] { return report(log); }, result), exact);
    EXPECT_EQ(result, write_result::written);
    EXPECT_EQ(in_a_file(log, result), exact);
    EXPECT_EQ(result, write_result::written);
    if (!shown) GTEST_SKIP() << why << "; to a pipe and a file only";
}

} // namespace
