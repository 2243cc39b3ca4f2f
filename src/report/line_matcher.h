// The access-log line format, and finding the fields of a line in it.
//
// `line_pattern` is the one definition of the format, written as an ECMAScript
// regular expression; the tests hold `match_line` against it. `match_line`
// gives, for any line of bytes, exactly the result of a leftmost
// backtracking search of `line_pattern`: fit or no fit, and the same seven
// groups. It does so by hand rather than through a regex engine, in time
// linear in the line's length and in constant stack, because every field after
// the address is written by whoever sent the request.
//
// The design rests on one observation: at a given start the pattern can fit in
// only one way, since each repetition is followed by a byte it cannot take.
// So an attempt is a single forward scan, a fit can only start at the first
// byte of a whitespace-delimited token, and the two places where attempts
// could rescan the same bytes again and again are remembered across attempts:
// the closing square bracket found for the time, and the closing bracket whose
// remainder already failed to fit.
//
// The search finds its quotes, closing brackets and token ends either by
// memchr and short word or vector searches (byte_search.h), or from the bit
// masks of a structural index of the text (structural_index.h); the two are
// one algorithm, a template over where the bytes come from, so they give the
// same answer on every line. Most lines never come here: usual_line.h takes
// a line of the usual form before it is cut.
#pragma once

#include <optional>
#include <string_view>

#include "report/structural_index.h"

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

// The seven groups of a fit, as views into the searched line.
struct line_match {
    std::string_view ip;
    std::string_view timestamp;
    std::string_view request;
    std::string_view status;
    std::string_view bytes;
    std::string_view referrer;
    std::string_view user_agent;
};

// Returns the leftmost fit of the access-log format in `line`, or nothing.
std::optional<line_match> match_line(std::string_view line);

// The same answer, with the quotes and closing brackets taken from `index`,
// an index of a text that holds `line`.
std::optional<line_match> match_line(std::string_view line, structural_index& index);
