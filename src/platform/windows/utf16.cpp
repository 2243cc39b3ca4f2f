// UTF-8 and UTF-16 by the system's converter: each conversion asks first for
// the length (with the NUL, as -1 for the input's length makes it count it),
// then converts into an array of exactly that length.
#include "utf16_windows.h"

#include <windows.h>

heap_array<wchar_t> utf16_of(const char* text) noexcept
{
    heap_array<wchar_t> wide;
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0 || !set_capacity(wide, static_cast<std::size_t>(length))) return {};
    if (MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data.get(), length) != length) return {};
    wide.size = wide.capacity;
    return wide;
}

heap_array<char> utf8_of(const wchar_t* text) noexcept
{
    heap_array<char> bytes;
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0 || !set_capacity(bytes, static_cast<std::size_t>(length))) return {};
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data.get(), length, nullptr, nullptr) !=
        length) {
        return {};
    }
    bytes.size = bytes.capacity;
    return bytes;
}
