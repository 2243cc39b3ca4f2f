// The quick path of the search: a line of the usual form, matched in one
// forward pass that also finds where the line ends.
//
// Nearly every line of a real log fits at its first token with one space
// between fields. For such a line the general matcher's first attempt is
// its answer, and that attempt touches each byte once; so this path runs
// that attempt on the text itself, before the line is cut, each search
// stopping at a line feed as well as at its byte. Any other line, one that
// fits otherwise or not at all, goes the general way: cut, then
// `match_line`. The path gives a fit only where `match_line` gives the same.
#pragma once

#include <optional>

#include "line_matcher.h"

struct usual_fit {
    line_match match;
    const char* line_end; // the line's line feed, or the text's end
};

// The fit of the line that starts at `line`, in a text that ends at `end`,
// when the line has the usual form; nothing when it must go the general way.
std::optional<usual_fit> match_usual_line(const char* line, const char* end) noexcept;
