// Reading a file with Win32 handles.
//
// The path, WTF-8 as the command line gave it, is opened by its UTF-16 name
// (CreateFileW), the same units that were typed, so that any name Windows
// can hold is found, one with a lone surrogate too. The file is
// shared for reading, writing and deletion alike: a log the web server is
// still writing, or rotating away, is read as it stands, and the server is
// never refused its own file. A directory cannot be opened this way (that
// needs FILE_FLAG_BACKUP_SEMANTICS), so it fails to open, as it fails to
// read on POSIX systems. Only a disk file has a length; a pipe, a named pipe
// (\\.\pipe\NAME) or the console (CONIN$) is read as a stream. A pipe ends
// when its writer is done with it, which ReadFile reports as one of two
// errors: a broken pipe when the writer closed its end, and a pipe no longer
// connected when a named pipe's server disconnected the tool, as a server
// does after flushing its last byte (the flush waits until the tool has read
// every byte, so nothing is lost between the two). A read of 0 bytes that
// succeeds is no end on a pipe: it is what a writer's WriteFile of 0 bytes
// gives the reader. So the pipe is asked (PeekNamedPipe, which fails with
// the same two errors once the pipe has ended) before it is read again,
// and each new read waits for the writer as any read does, so the loop
// never spins. A disk file and the console end at a read of 0 bytes. A pipe
// whose writer sends messages is read as bytes all the same: a handle that
// CreateFileW opens reads in byte mode, so no message is cut short.
#include "platform/input_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/wtf8.h"

namespace {

HANDLE handle_of(input_file file) noexcept
{
    return reinterpret_cast<HANDLE>(file.handle); // NOLINT(performance-no-int-to-ptr)
}

// The most one ReadFile is asked for: its count is a DWORD.
constexpr std::size_t largest_read = std::size_t{1} << 30;

// Whether `error`, of ReadFile or PeekNamedPipe, is a pipe's end.
bool pipe_ended(DWORD error) noexcept
{
    return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

} // namespace

std::optional<input_file> open_input(const char* path) noexcept
{
    const heap_array<wchar_t> name = utf16_of(path);
    if (!name.data) return std::nullopt;
    const HANDLE file = CreateFileW(name.data.get(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    return input_file{reinterpret_cast<std::intptr_t>(file)};
}

std::optional<std::uint64_t> regular_file_length(input_file file) noexcept
{
    LARGE_INTEGER length{};
    if (GetFileType(handle_of(file)) != FILE_TYPE_DISK ||
        GetFileSizeEx(handle_of(file), &length) == FALSE || length.QuadPart < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(length.QuadPart);
}

std::optional<std::size_t> read_input(input_file file, char* into, std::size_t size) noexcept
{
    const HANDLE handle = handle_of(file);
    const auto wanted = static_cast<DWORD>(std::min(size, largest_read));
    for (;;) {
        DWORD got = 0;
        if (ReadFile(handle, into, wanted, &got, nullptr) == FALSE) {
            return pipe_ended(GetLastError()) ? std::optional<std::size_t>(0) : std::nullopt;
        }
        if (got > 0 || wanted == 0 || GetFileType(handle) != FILE_TYPE_PIPE) return got;
        // A write of nothing: read on unless the pipe has ended meanwhile.
        if (PeekNamedPipe(handle, nullptr, 0, nullptr, nullptr, nullptr) == FALSE) {
            return pipe_ended(GetLastError()) ? std::optional<std::size_t>(0) : std::nullopt;
        }
    }
}

std::optional<std::size_t> read_input_at(input_file file, std::uint64_t offset, char* into,
                                         std::size_t size) noexcept
{
    // Reads at an offset, which a handle opened without FILE_FLAG_OVERLAPPED
    // still does at once; past the end one fails with ERROR_HANDLE_EOF. A
    // read may give fewer bytes than asked before the end, so it goes on
    // until the end or `size`.
    std::size_t done = 0;
    while (done < size) {
        const std::uint64_t from = offset + done;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD got = 0;
        if (ReadFile(handle_of(file), into + done,
                     static_cast<DWORD>(std::min(size - done, largest_read)), &got, &at) == FALSE) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return std::nullopt;
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

void close_input(input_file file) noexcept
{
    CloseHandle(handle_of(file));
}
