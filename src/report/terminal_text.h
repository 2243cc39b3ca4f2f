// A value of the log written to a terminal, where bytes act as well as show.
//
// On a terminal a control byte moves the cursor, recolours, retitles or
// clears the screen, so a byte of the log's own text that is not printable
// ASCII or part of a well-formed UTF-8 character goes out as `\xhh`, its
// value in two lower-case hexadecimal digits, and so does each byte of a C1
// control (U+0080 to U+009F), which terminals take as control too, and of a
// bidirectional control (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069), which reorders the characters shown around it. Every
// other byte goes out as it is, the backslash included, so that the text
// still reads as the log wrote it. Only a terminal gets this, the report's
// values and the path of the loading message alike: a file or a pipe gets
// every byte exactly. The check is a function of its
// own, so that the printer asks it once per value and writes the usual
// value, which passes whole, the fast way.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the longest start of `text` whose bytes all go out as they
// are.
std::size_t shown_as_is(std::string_view text) noexcept;

// Whether every byte of `text` goes out as it is.
inline bool all_shown_as_is(std::string_view text) noexcept
{
    return shown_as_is(text) == text.size();
}

// Hands `text` to `put`, which takes a std::string_view, as a terminal must
// be given it: runs of bytes that go out as they are, and `\xhh` for each
// other byte.
template <class Put>
void put_terminal_text(std::string_view text, Put&& put)
{
    constexpr std::string_view hex = "0123456789abcdef";
    while (!text.empty()) {
        const std::size_t plain = shown_as_is(text);
        if (plain > 0) put(text.substr(0, plain));
        if (plain == text.size()) return;
        const auto byte = static_cast<unsigned char>(text[plain]);
        const char escaped[] = {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
        put(std::string_view(escaped, sizeof escaped));
        text.remove_prefix(plain + 1);
    }
}
