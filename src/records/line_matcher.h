// Finding the fields of an access-log line.
//
// `match_line` gives, for any line of bytes, exactly the result of a leftmost
// backtracking search of `line_pattern` (line_format.h): fit or no fit, and
// the same seven groups. It does so by hand rather than through a regex
// engine, in time linear in the line's length and in constant stack, because
// every field after the address is written by whoever sent the request.
//
// The design rests on one observation: at a given start the pattern can fit in
// only one way, since each repetition is followed by a byte it cannot take.
// So an attempt is a single forward scan, a fit can only start at the first
// byte of a whitespace-delimited token, and the two places where attempts
// could rescan the same bytes again and again are remembered across attempts:
// the closing square bracket found for the time, and the closing bracket whose
// remainder already failed to fit.
//
// The quotes and closing brackets are found by memchr, the token ends and
// digit runs by the vector searches of byte_search.h, which read whole chunks
// past the line: a line is always a view into a padded text (text_padding in
// memory/log_file.h). Most lines never come here: usual_line.h takes a line
// of the usual form before it is cut.
#pragma once

#include <optional>
#include <string_view>

#include "records/line_format.h"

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

// Returns the leftmost fit of the access-log format in `line`, a view into a
// padded text, or nothing.
std::optional<line_match> match_line(std::string_view line);
