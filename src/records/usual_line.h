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

#include <cstring>
#include <optional>
#include <string_view>

#include "records/line_matcher.h"

struct usual_fit {
    line_match match;
    const char* line_end; // the line's line feed, or the text's end
};

// The fit of the line that starts at `line`, in a padded text that ends at
// `end`, when the line has the usual form; nothing when it must go the
// general way.
std::optional<usual_fit> match_usual_line(const char* line, const char* end) noexcept;

// Every line of `text`, a padded text, handed to `visit` with its fit or
// nothing, until `visit` returns false: a line of the usual form by the quick
// path, any other cut first and matched the general way. A line ends at a
// line feed, which is not part of it; nothing else ends a line, so a carriage
// return before the line feed stays in the line. A last line without a line
// feed still counts, and a line feed at the very end adds no empty line.
template <class Visit>
void for_each_match(std::string_view text, Visit&& visit)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const char* line_end = nullptr;
        bool go_on = false;
        if (std::optional<usual_fit> fit = match_usual_line(p, end)) {
            line_end = fit->line_end;
            go_on = visit(std::string_view(p, static_cast<std::size_t>(line_end - p)),
                          std::optional<line_match>(fit->match));
        } else {
            const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            line_end = feed != nullptr ? static_cast<const char*>(feed) : end;
            const std::string_view line(p, static_cast<std::size_t>(line_end - p));
            go_on = visit(line, match_line(line));
        }
        if (!go_on) return;
        p = line_end == end ? end : line_end + 1;
    }
}
