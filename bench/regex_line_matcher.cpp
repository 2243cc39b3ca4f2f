// The reference matcher of the benchmarks: `match_line` by std::regex.
//
// Linked into `logreport_regex` in place of the tool's own matcher, so that
// the two programs differ in nothing else. The pattern is compiled once, from
// `line_pattern` with the ECMAScript grammar, and searched for in every line
// with a fresh match result; the groups are views into the line, as the
// tool's matcher gives them. Being a backtracking engine, it recurses once
// per byte taken by a repetition, so it is for benchmark logs, not for
// megabyte lines.
#include "line_matcher.h"

#include <regex>

#include "log_entry.h"

std::optional<line_match> match_line(std::string_view line)
{
    static const std::regex pattern(line_pattern.data(), line_pattern.size(), std::regex::ECMAScript);

    std::cmatch found;
    if (!std::regex_search(line.data(), line.data() + line.size(), found, pattern)) return std::nullopt;
    auto group = [&found](std::size_t index) {
        return std::string_view(found[index].first, static_cast<std::size_t>(found[index].length()));
    };
    return line_match{group(1), group(2), group(3), group(4), group(5), group(6), group(7)};
}
