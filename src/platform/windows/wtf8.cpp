// WTF-8 and UTF-16 by a converter of the tool's own: the system's replaces a
// lone surrogate. Each result is allocated at its longest (three bytes for
// a UTF-16 unit, one unit for a byte) and filled in one pass.
#include "platform/windows/wtf8.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <limits>

namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_high_surrogate(char32_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char32_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char byte_of(char32_t bits) noexcept
{
    return static_cast<char>(static_cast<unsigned char>(bits));
}

// Writes the code point `c` (a surrogate too) at `out`; the bytes written.
std::size_t put_code_point(char32_t c, char* out) noexcept
{
    if (c < 0x80) {
        out[0] = byte_of(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = byte_of(0xC0 | (c >> 6));
        out[1] = byte_of(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = byte_of(0xE0 | (c >> 12));
        out[1] = byte_of(0x80 | ((c >> 6) & 0x3F));
        out[2] = byte_of(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = byte_of(0xF0 | (c >> 18));
    out[1] = byte_of(0x80 | ((c >> 12) & 0x3F));
    out[2] = byte_of(0x80 | ((c >> 6) & 0x3F));
    out[3] = byte_of(0x80 | (c & 0x3F));
    return 4;
}

// Where a character of WTF-8 may be: its length by its first byte, and the
// range of its second byte, which rules out overlong forms and code points
// past U+10FFFF (the others continue with 80 to BF). Surrogates, ED A0 to
// ED BF, are allowed, as WTF-8 writes them.
struct lead {
    std::size_t length; // 0: the byte starts no character
    unsigned char second_low;
    unsigned char second_high;
};

lead lead_of(unsigned char byte) noexcept
{
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Reads the character at `in` (not its end): the code point, or U+FFFD, and
// the bytes it takes.
struct decoded {
    char32_t code_point;
    std::size_t length;
};

decoded read_code_point(const unsigned char* in) noexcept
{
    if (in[0] < 0x80) return {in[0], 1};
    const lead first = lead_of(in[0]);
    if (first.length == 0) return {replacement, 1};
    if (in[1] < first.second_low || in[1] > first.second_high) return {replacement, 1};
    char32_t c = in[0] & (0x7Fu >> first.length);
    for (std::size_t i = 1; i < first.length; ++i) {
        // The NUL at the end is no continuation, so a cut-short character
        // stops before it.
        if (i > 1 && (in[i] & 0xC0u) != 0x80u) return {replacement, i};
        c = (c << 6) | (in[i] & 0x3Fu);
    }
    return {c, first.length};
}

} // namespace

heap_array<char> wtf8_of(const wchar_t* text) noexcept
{
    const std::size_t units = std::wcslen(text);
    heap_array<char> bytes;
    if (units >= std::numeric_limits<std::size_t>::max() / 3) return {};
    if (!set_capacity(bytes, 3 * units + 1)) return {};
    std::size_t at = 0;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = static_cast<std::uint16_t>(text[i]);
        const char32_t next = i + 1 < units ? static_cast<std::uint16_t>(text[i + 1]) : 0;
        if (is_high_surrogate(c) && is_low_surrogate(next)) {
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        }
        at += put_code_point(c, bytes.data.get() + at);
    }
    bytes.data.get()[at] = '\0';
    bytes.size = at + 1;
    return bytes;
}

heap_array<wchar_t> utf16_of(const char* text) noexcept
{
    const std::size_t length = std::strlen(text);
    heap_array<wchar_t> wide;
    if (!set_capacity(wide, length + 1)) return {};
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    wchar_t* out = wide.data.get();
    std::size_t at = 0;
    for (std::size_t i = 0; i < length;) {
        const decoded d = read_code_point(in + i);
        if (is_high_surrogate(d.code_point) &&
            is_low_surrogate(read_code_point(in + i + 3).code_point)) {
            // A pair in two three-byte forms: each of its six bytes is no WTF-8.
            for (std::size_t byte = 0; byte < 6; ++byte)
                out[at++] = static_cast<wchar_t>(replacement);
            i += 6;
            continue;
        }
        i += d.length;
        if (d.code_point < 0x10000) {
            out[at++] = static_cast<wchar_t>(d.code_point);
        } else {
            out[at++] = static_cast<wchar_t>(0xD800 + ((d.code_point - 0x10000) >> 10));
            out[at++] = static_cast<wchar_t>(0xDC00 + ((d.code_point - 0x10000) & 0x3FF));
        }
    }
    out[at] = L'\0';
    wide.size = at + 1;
    return wide;
}
