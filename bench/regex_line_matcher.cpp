// The reference matcher of the benchmarks: `match_line` by std::regex.
//
// Linked into `logreport_regex` in place of the tool's own matcher, so that
// the two programs differ in nothing else: the search is the tests' own
// reference, `line_pattern` compiled once by std::regex with the ECMAScript
// grammar, and it is for benchmark logs, not for megabyte lines.
#include "records/line_matcher.h"
#include "records/usual_line.h"
#include "regex_reference.h"

std::optional<line_match> match_line(std::string_view line)
{
    return regex_line_match(line);
}

// This matcher takes every line the general way.
usual_run fit_usual_lines(std::string_view /*text*/, const char* line,
                          usual_records /*out*/) noexcept
{
    return {line, 0};
}
