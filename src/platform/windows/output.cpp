// Writing with Win32 handles: WriteFile on the handles GetStdHandle gives.
//
// A handle has no text mode, so every byte goes out as it is, "\n" never
// becoming "\r\n": a report redirected to a file or piped on is the same
// bytes as on any other system. Windows sends no signal when the reader of a
// pipe goes away: the write fails, with ERROR_NO_DATA (the pipe is being
// closed), ERROR_BROKEN_PIPE or ERROR_PIPE_NOT_CONNECTED (a named pipe's
// server disconnected, and what Wine gives for a closed Unix pipe), each of
// which is the reader gone, not a failure.
// A console shows characters, not bytes, in a code page of its own, so the
// text it is given is turned from UTF-8 into UTF-16 and written with
// WriteConsoleW: a path in any script reads right there, whatever the code
// page. Bytes that are no UTF-8 would show as U+FFFD there, as would a
// character cut in two between writes; the tool gives a console no such
// text, since it escapes what it writes there (report/terminal_text.h).
#include "platform/output.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// The most one WriteFile is given: its count is a DWORD.
constexpr std::size_t largest_write = std::size_t{1} << 30;

// The bytes converted for the console at a time, and room for their UTF-16,
// which never has more units than the UTF-8 has bytes.
constexpr std::size_t console_piece = 8192;

write_result write_file(HANDLE out, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        DWORD put = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), largest_write));
        if (WriteFile(out, bytes.data(), wanted, &put, nullptr) == FALSE) {
            const DWORD error = GetLastError();
            const bool gone = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
                              error == ERROR_PIPE_NOT_CONNECTED;
            return gone ? write_result::reader_gone : write_result::failed;
        }
        // Nothing written of a non-empty buffer is no progress (a pipe in the
        // old non-blocking mode that is full): asked again, it may say the
        // same for ever.
        if (put == 0) return write_result::failed;
        bytes.remove_prefix(put);
    }
    return write_result::written;
}

bool continues_a_character(char byte) noexcept
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// The length of the first piece of `bytes` to convert: at most
// `console_piece`, and when more follows, ending before the character that
// the next byte continues. A UTF-8 character is at most four bytes: where no
// character starts in the last three, the bytes are no UTF-8 anyway.
std::size_t console_piece_length(std::string_view bytes) noexcept
{
    if (bytes.size() <= console_piece) return bytes.size();
    std::size_t length = console_piece;
    while (length > console_piece - 3 && continues_a_character(bytes[length])) --length;
    return continues_a_character(bytes[length]) ? console_piece : length;
}

write_result write_console(HANDLE console, std::string_view bytes) noexcept
{
    std::array<wchar_t, console_piece> wide{};
    while (!bytes.empty()) {
        const std::size_t length = console_piece_length(bytes);
        const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(length),
                                              wide.data(), static_cast<int>(wide.size()));
        if (units <= 0) return write_result::failed;
        for (DWORD at = 0; at < static_cast<DWORD>(units);) {
            DWORD put = 0;
            if (WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(units) - at, &put,
                              nullptr) == FALSE ||
                put == 0) {
                return write_result::failed;
            }
            at += put;
        }
        bytes.remove_prefix(length);
    }
    return write_result::written;
}

HANDLE handle_of(output_stream stream) noexcept
{
    return GetStdHandle(stream == output_stream::standard_output ? STD_OUTPUT_HANDLE
                                                                 : STD_ERROR_HANDLE);
}

// A console answers GetConsoleMode; a file, a pipe and no handle do not.
bool is_console(HANDLE out) noexcept
{
    DWORD mode = 0;
    return out != nullptr && out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode) != FALSE;
}

} // namespace

write_result write_all(output_stream stream, std::string_view bytes) noexcept
{
    const HANDLE out = handle_of(stream);
    if (bytes.empty()) return write_result::written;
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return write_result::failed;
    if (is_console(out)) return write_console(out, bytes);
    return write_file(out, bytes);
}

bool is_terminal(output_stream stream) noexcept
{
    return is_console(handle_of(stream));
}
