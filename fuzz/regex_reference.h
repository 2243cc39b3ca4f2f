// The reference search that the fuzz target holds `match_line` against.
//
// It is the format's own definition put to work: `line_pattern` compiled once
// by std::regex with the ECMAScript grammar and no options, and searched with
// std::regex_search. Each group comes back as an offset into the line and a
// length, so that the comparison sees where a group lies and not only what it
// says. This file is compiled without libFuzzer's coverage instrumentation:
// the fuzzer should steer by the paths of the tool's code, not by those of the
// regex engine.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

struct group_span {
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct reference_match {
    bool fits = false;
    std::array<group_span, 7> groups{};
};

// The leftmost fit of `line_pattern` in `line`, as std::regex_search finds it.
reference_match regex_search_line(std::string_view line);
