// The access-log line format: its one definition, and its classes of bytes.
//
// `line_pattern` is the format written as an ECMAScript regular expression;
// the matchers give exactly its leftmost fit, and the tests hold them against
// it. The classes are those of the pattern's `\s` and `\d`, which the
// matchers, their searches and the record's scans all share.
#pragma once

#include <string_view>

inline constexpr std::string_view line_pattern =
    R"pattern((\S+)\s+-\s+-\s+\[([^\]]+)\]\s+\"([^\"]+)\"\s+(\d+)\s+(\d+|-)\s+\"([^\"]*)\"\s+\"([^\"]*)\")pattern";

// The format's whitespace is exactly space, tab, line feed, vertical tab,
// form feed and carriage return; every other byte, NUL and 128 to 255
// included, is not. Its digits are the ten ASCII ones.
constexpr bool is_line_space(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool is_line_digit(char c) noexcept
{
    return c >= '0' && c <= '9';
}
