// The references that the tests, the fuzz target and the benchmarks hold the
// tool against.
//
// The line format's reference is its own definition put to work:
// `line_pattern` compiled once by std::regex with the ECMAScript grammar and
// no options, and searched with std::regex_search. Each group comes back as
// an offset into the line and a length, so that a comparison sees where a
// group lies and not only what it says. Being a backtracking engine, it
// recurses for every byte a repetition takes: it is for lines of a few
// kilobytes, not for megabyte lines. The rule lists' reference is the
// plainest walk there is: each marker searched for in turn, in list order.
// The fuzz target compiles this file without coverage instrumentation, so
// that the fuzzer steers by the paths of the tool's code, not by those of
// the regex engine.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/line_matcher.h"
#include "records/user_agent_rules.h"

struct group_span {
    std::size_t offset = 0;
    std::size_t length = 0;

    bool operator==(const group_span&) const = default;
};

struct reference_match {
    bool fits = false;
    std::array<group_span, 7> groups{};

    bool operator==(const reference_match&) const = default;
};

// The leftmost fit of `line_pattern` in `line`, as std::regex_search finds it.
reference_match regex_search_line(std::string_view line);

// The same fit as views into `line`, the shape `match_line` gives.
std::optional<line_match> regex_line_match(std::string_view line);

// The label of the first rule whose marker occurs in `user_agent`, or `fallback`.
template <std::size_t N>
std::string_view walk_rules(const std::array<user_agent_rule, N>& rules, std::string_view fallback,
                            std::string_view user_agent)
{
    for (const user_agent_rule& rule : rules) {
        if (user_agent.find(rule.marker) != std::string_view::npos) return rule.label;
    }
    return fallback;
}

// The lines of `log`, cut at each line feed by hand: a last line without one
// counts, a line feed at the very end adds no empty line.
std::vector<std::string_view> reference_lines(std::string_view log);

// Block `number` of the report as the tool must write it for `fit`: the
// block's layout written out plainly, on purpose, so that the tests and the
// fuzzer compare two independent writers, and the labels from `walk_rules`.
std::string reference_block(std::size_t number, const line_match& fit);

// The whole report of `log`, built from `regex_line_match` and
// `reference_block`: for logs whose lines are all short enough for
// `regex_search_line`.
std::string reference_report(std::string_view log);
