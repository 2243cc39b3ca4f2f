// load_file on Windows: a file found by a name in any script, a surrogate
// without its pair too, read whole while the server that writes it keeps it
// open and even renames it; a named pipe, the way to hand the tool a stream
// there, read to its end in either of its modes whatever its pieces against
// the tool's, and however its server ends it; a directory or a missing name,
// nothing.
#include "file_bytes_text.h"
#include "memory/log_file.h"

#include "platform/input_file.h"
#include "platform/windows/wtf8.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t piece = read_piece_bytes;

// The UTF-8 of `path`, as the command line hands it to the tool.
std::string utf8_path(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

class LogFileWindows : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / (std::string("logreport-") + test->name());
        fs::remove_all(dir);
        ASSERT_TRUE(fs::create_directories(dir));
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path fixture(const fs::path& name, const std::string& text)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
};

TEST_F(LogFileWindows, NamesInAnyScriptAreFound)
{
    const std::string text = numbered_lines(1000);
    for (const char8_t* name :
         {u8"日志 файл.log", u8"ὕδωρ ❄ 😀.log", u8"a;b,c=d [1] {2} 'x' #.log"}) {
        const fs::path path = fixture(fs::path(name), text);
        SCOPED_TRACE(utf8_path(path));
        memory_budget budget = unlimited_memory;
        const std::optional<file_bytes> file = load_file(utf8_path(path).c_str(), budget);
        ASSERT_TRUE(file);
        EXPECT_EQ(content(*file), text);
    }
}

TEST_F(LogFileWindows, DirectoryOrMissingNameGivesNothing)
{
    fs::create_directory(dir / "a directory");
    for (const fs::path& path :
         {dir / "a directory", dir / u8"日志 файл.log", dir / "no" / "such.log"}) {
        SCOPED_TRACE(utf8_path(path));
        memory_budget budget = unlimited_memory;
        EXPECT_FALSE(load_file(utf8_path(path).c_str(), budget));
    }
}

// A name may hold a surrogate without its pair, which NTFS keeps and no
// UTF-8 can: the command line gives it as WTF-8, which opens that very file.
TEST_F(LogFileWindows, NameWithALoneSurrogateIsFound)
{
    const std::string text = numbered_lines(1000);
    for (const wchar_t* name : {L"lone \xd800 high.log", L"lone \xdc00 low.log", L"\xdbff"}) {
        const std::wstring path = (dir / name).wstring();
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            GTEST_SKIP() << "the system cannot make a name with a lone surrogate: error "
                         << GetLastError();
        }
        DWORD put = 0;
        const bool written =
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) != FALSE;
        CloseHandle(file);
        ASSERT_TRUE(written && put == text.size());
        const heap_array<char> typed = wtf8_of(path.c_str());
        ASSERT_TRUE(typed.data);
        SCOPED_TRACE(typed.data.get());
        memory_budget budget = unlimited_memory;
        const std::optional<file_bytes> loaded = load_file(typed.data.get(), budget);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(content(*loaded), text);
    }
}

// A web server keeps its log open for writing, and rotates it by renaming it
// while it is open: neither may stop the tool, nor the tool stop them.
TEST_F(LogFileWindows, LogTheServerHoldsOpenIsReadAndMayBeRenamed)
{
    const std::string text = numbered_lines(3 * piece + 5);
    const fs::path path = fixture("access.log", text);
    const HANDLE server = CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    memory_budget budget = unlimited_memory;
    const std::optional<file_bytes> file = load_file(utf8_path(path).c_str(), budget);
    ASSERT_TRUE(file);
    EXPECT_TRUE(content(*file) == text) << "the bytes differ";

    const std::optional<input_file> open = open_input(utf8_path(path).c_str());
    ASSERT_TRUE(open);
    EXPECT_TRUE(MoveFileExW(path.c_str(), (dir / "access.log.1").c_str(), 0))
        << "the server could not rotate the log the tool holds open: error " << GetLastError();
    const HANDLE writer = CreateFileW((dir / "access.log.1").c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "nor open it for writing: error " << GetLastError();
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    close_input(*open);
    CloseHandle(server);
}

TEST_F(LogFileWindows, RegularFileNeedsItsLength)
{
    const std::string text(100000, 'x');
    const fs::path path = fixture("a.log", text);
    for (const bool enough : {false, true}) {
        SCOPED_TRACE(enough ? "a budget of its length and the padding" : "a byte short");
        const std::size_t needed = text.size() + text_padding;
        memory_budget budget{.remaining = enough ? needed : needed - 1};
        const std::optional<file_bytes> file = load_file(utf8_path(path).c_str(), budget);
        EXPECT_EQ(file.has_value(), enough);
        EXPECT_EQ(budget.remaining, enough ? 0 : needed - 1);
    }
}

// How a pipe's server ends a stream once it has written it all: by closing
// its handle, which the reader sees as a broken pipe, or as the system's
// documents show it, flushing (which waits until the reader has every byte),
// disconnecting the reader and then closing, which the reader sees as a pipe
// no longer connected.
enum class pipe_ending { close, disconnect };

// Serves `text` once through the named pipe `name`, in writes of `write_size`
// bytes (each a message of its own in message mode), with a write of
// nothing before each of them and after the last when `empty_writes`, then
// ends by `ending`.
std::thread pipe_server(const std::wstring& name, const std::string& text, bool messages,
                        std::size_t write_size, bool empty_writes, pipe_ending ending, HANDLE& pipe)
{
    const DWORD mode = messages ? PIPE_TYPE_MESSAGE : PIPE_TYPE_BYTE;
    pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, mode | PIPE_WAIT, 1, 65536, 65536,
                            0, nullptr);
    return std::thread([pipe, &text, write_size, empty_writes, ending] {
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
        DWORD none = 0;
        for (std::size_t at = 0; at < text.size();) {
            if (empty_writes && !WriteFile(pipe, text.data(), 0, &none, nullptr)) break;
            const std::size_t n = std::min(write_size, text.size() - at);
            DWORD put = 0;
            if (!WriteFile(pipe, text.data() + at, static_cast<DWORD>(n), &put, nullptr)) break;
            at += put;
        }
        if (empty_writes) WriteFile(pipe, text.data(), 0, &none, nullptr);
        FlushFileBuffers(pipe);
        if (ending == pipe_ending::disconnect) DisconnectNamedPipe(pipe);
        CloseHandle(pipe);
    });
}

// A write of nothing reaches the reader, on Windows, as a read of 0 bytes
// that succeeds, which is no end: the stream goes on. Wine passes such a
// write on only to a pipe in message mode, as a message of nothing, so under
// Wine the cases in messages fail a reader that ends there; in byte mode
// only Windows itself can fail them.
TEST_F(LogFileWindows, NamedPipeIsReadToItsEnd)
{
    struct pipe_case {
        bool messages;
        std::size_t size;
        std::size_t write_size;
        bool empty_writes = false;
    };
    const pipe_case cases[] = {
        {false, 0, 1},
        {false, 1, 1},
        {false, piece - 1, 4093},
        {false, 5 * piece + 7, 65536},
        {true, piece + 1, 7},
        {true, 5 * piece + 7, piece + 1}, // messages longer than the tool's piece
        {true, 3 * piece, 3 * piece},     // one message of three pieces
        {false, 2 * piece + 3, 4093, true},
        {true, piece + 1, 1000, true},
    };
    int n = 0;
    for (const pipe_ending ending : {pipe_ending::close, pipe_ending::disconnect}) {
        for (const pipe_case& c : cases) {
            SCOPED_TRACE(std::to_string(c.size) + " bytes in " +
                         (c.messages ? "messages" : "writes") + " of " +
                         std::to_string(c.write_size) +
                         (c.empty_writes ? ", each after a write of nothing" : "") + ", then " +
                         (ending == pipe_ending::close ? "closed" : "disconnected"));
            const std::wstring name = L"\\\\.\\pipe\\logreport-test-" +
                                      std::to_wstring(GetCurrentProcessId()) + L"-" +
                                      std::to_wstring(n++);
            const std::string text = numbered_lines(c.size);
            HANDLE pipe = INVALID_HANDLE_VALUE;
            std::thread server =
                pipe_server(name, text, c.messages, c.write_size, c.empty_writes, ending, pipe);
            if (pipe == INVALID_HANDLE_VALUE) {
                server.join();
                FAIL() << "no pipe: error " << GetLastError();
            }
            memory_budget budget = unlimited_memory;
            const std::optional<file_bytes> file =
                load_file(utf8_path(fs::path(name)).c_str(), budget);
            server.join();
            if (!file) {
                ADD_FAILURE() << "not loaded";
                continue;
            }
            EXPECT_TRUE(content(*file) == text) << "the bytes differ";
        }
    }
}

} // namespace
