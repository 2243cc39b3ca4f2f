// write_all on Windows: the bytes reach a pipe or a file exactly (no "\r"
// put before a "\n", however large the write), a pipe whose reader has gone
// is told apart from a write the system refuses, and a missing handle is a
// failure. Standard output is swapped for the test's own handle meanwhile
// (SetStdHandle, which is what GetStdHandle then gives).
#include "padded_text.h"
#include "platform/output.h"

#include "records/searcher.h"
#include "regex_reference.h"
#include "report/printer.h"

#include "standard_output.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Standard output as `handle` while it lives.
class standard_output_as {
public:
    explicit standard_output_as(HANDLE handle)
        : saved_(GetStdHandle(STD_OUTPUT_HANDLE))
    {
        SetStdHandle(STD_OUTPUT_HANDLE, handle);
    }
    ~standard_output_as() { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }
    standard_output_as(const standard_output_as&) = delete;
    standard_output_as& operator=(const standard_output_as&) = delete;

private:
    HANDLE saved_;
};

// Every byte value, line ends of both kinds, and a text large enough to
// take many writes of a pipe's buffer.
std::string awkward_bytes(std::size_t size)
{
    std::string text = "a\nb\r\nc\r\r\n\n\x1a\0\xff"s;
    while (text.size() < size) text += static_cast<char>(text.size() * 7 % 256);
    return text.substr(0, size);
}

TEST(OutputWindows, BytesReachAPipeAsTheyAre)
{
    for (const std::size_t size : {std::size_t{12}, std::size_t{3} << 20}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        const std::string text = awkward_bytes(size);
        write_result result = write_result::failed;
        const std::string got = through_a_pipe(
            [&text] { return write_all(output_stream::standard_output, text); }, result);
        EXPECT_EQ(result, write_result::written);
        EXPECT_TRUE(got == text) << "the bytes differ";
    }
}

TEST(OutputWindows, BytesReachAFileAsTheyAre)
{
    const fs::path path = fs::temp_directory_path() / "logreport-output-test.bin";
    const std::string text = awkward_bytes(100000);
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    write_result result = write_result::failed;
    {
        standard_output_as swapped(file);
        result = write_all(output_stream::standard_output, text);
    }
    CloseHandle(file);
    std::ifstream in(path, std::ios::binary);
    const std::string got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    fs::remove(path);
    EXPECT_EQ(result, write_result::written);
    EXPECT_TRUE(got == text) << "the bytes differ";
}

TEST(OutputWindows, ReportThroughAPipeIsItsBlocksByteForByte)
{
    const std::string line = R"(192.0.2.9 - - [t] "GET / HTTP/1.1" 200 12 "-" "curl/8.11.1")";
    const std::string log = line + "\r\n" + line + "\n";
    heap_array<char> buffer = padded_buffer(log);
    ASSERT_TRUE(buffer.data);
    memory_budget budget = unlimited_memory;
    const std::optional<searched_log> searched = search_log(std::move(buffer), budget);
    ASSERT_TRUE(searched);
    ASSERT_EQ(searched->entries.size, 2u);
    write_result result = write_result::failed;
    const std::string got = through_a_pipe(
        [&searched] { return write_report(output_stream::standard_output, *searched); }, result);
    EXPECT_EQ(result, write_result::written);
    EXPECT_EQ(got, reference_report(log));
}

TEST(OutputWindows, PipeWithoutReaderIsTheReaderGone)
{
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    CloseHandle(read_end);
    write_result result = write_result::written;
    {
        standard_output_as swapped(write_end);
        result = write_all(output_stream::standard_output, "Entry #1:\n");
    }
    CloseHandle(write_end);
    EXPECT_EQ(result, write_result::reader_gone);
}

TEST(OutputWindows, RefusedOrMissingHandleIsAFailure)
{
    // A file opened for reading only: the system refuses every write to it.
    const fs::path path = fs::temp_directory_path() / "logreport-read-only-test.txt";
    std::ofstream(path) << "x";
    const HANDLE read_only = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(read_only, INVALID_HANDLE_VALUE);
    struct handle_case {
        const char* name;
        HANDLE handle;
    };
    const handle_case cases[] = {
        {"a handle open for reading only", read_only},
        {"no handle (a program started without standard output)", nullptr},
        {"an invalid handle", INVALID_HANDLE_VALUE},
    };
    for (const handle_case& c : cases) {
        SCOPED_TRACE(c.name);
        standard_output_as swapped(c.handle);
        EXPECT_EQ(write_all(output_stream::standard_output, "x\n"), write_result::failed);
        EXPECT_EQ(write_all(output_stream::standard_output, ""), write_result::written)
            << "writing nothing needs no handle";
    }
    CloseHandle(read_only);
    fs::remove(path);
}

} // namespace
