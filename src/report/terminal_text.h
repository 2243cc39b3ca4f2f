// Text from outside the tool written to a terminal, where bytes act as well
// as show.
//
// On a terminal a control byte moves the cursor, recolours, retitles or
// clears the screen, and an invisible character (a zero-width space, a soft
// hyphen, a tag) or a bidirectional control lets a text display as another.
// So each byte that a rule below does not pass goes out as `\xhh`, its value
// in two lower-case hexadecimal digits, and a backslash as `\\`, so that an
// escape and the same characters in the text never look alike:
// - a value of the log (the report's address and status, and any field
//   added to the block) passes printable ASCII alone, with no table to keep
//   up to date: no address (an IPv6 zone, a host name in punycode) or status
//   of a real log holds any other byte;
// - the path of the loading message, the user's own, which may be Cyrillic
//   or Chinese, passes printable ASCII and every well-formed UTF-8 character
//   past them but those that hidden_characters.h lists (the general
//   categories Cc, Cf, Zl and Zp, and the default-ignorable characters),
//   each of whose bytes is escaped.
// Only a terminal gets this: a file or a pipe gets every byte exactly. Each
// check is a function of its own, so that the printer asks it once per value
// and writes the usual value, which passes whole, the fast way.
#pragma once

#include <cstddef>
#include <string_view>

// Whether a byte of a value of the log goes to a terminal as it is.
constexpr bool value_byte_shown_as_is(unsigned char byte) noexcept
{
    return byte >= 0x20 && byte <= 0x7E && byte != '\\';
}

// The length of the longest start of `text`, a value of the log, whose bytes
// all go out as they are.
std::size_t value_shown_as_is(std::string_view text) noexcept;

// Whether every byte of `text`, a value of the log, goes out as it is.
inline bool value_all_shown_as_is(std::string_view text) noexcept
{
    return value_shown_as_is(text) == text.size();
}

// The same for a path.
std::size_t path_shown_as_is(std::string_view text) noexcept;

// Hands `text` to `put`, which takes a std::string_view, as a terminal must
// be given it: the runs of bytes that `shown`, one of the two above, passes,
// and `\\` or `\xhh` for each other byte.
template <class Shown, class Put>
void put_escaped_text(std::string_view text, Shown&& shown, Put&& put)
{
    constexpr std::string_view hex = "0123456789abcdef";
    while (!text.empty()) {
        const std::size_t plain = shown(text);
        if (plain > 0) put(text.substr(0, plain));
        if (plain == text.size()) return;
        const auto byte = static_cast<unsigned char>(text[plain]);
        const char escaped[] = {'\\', byte == '\\' ? '\\' : 'x', hex[byte >> 4], hex[byte & 0xF]};
        put(std::string_view(escaped, byte == '\\' ? 2 : sizeof escaped));
        text.remove_prefix(plain + 1);
    }
}

// A value of the log as a terminal must be given it.
template <class Put>
void put_terminal_value(std::string_view text, Put&& put)
{
    put_escaped_text(text, value_shown_as_is, put);
}

// A path as a terminal must be given it.
template <class Put>
void put_terminal_path(std::string_view text, Put&& put)
{
    put_escaped_text(text, path_shown_as_is, put);
}
