// The access-log line format and the record made from each line that fits it.
//
// `line_pattern` is the one definition of the format, written as an ECMAScript
// regular expression; `match_line` is the tool's own search for it, and the
// tests hold the two against each other. A `log_entry` owns copies of the
// fields it keeps, so it outlives the line it came from; the user agent is
// read only to choose the two labels, which are the rule lists' constants.
// The copies come from a memory pool that the caller owns: a run makes
// hundreds of thousands of small texts that all live until its end, and taking
// them one after another from large blocks costs far less than one allocation
// each.
#pragma once

#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "line_matcher.h"

inline constexpr std::string_view line_pattern =
    R"pattern((\S+)\s+-\s+-\s+\[([^\]]+)\]\s+\"([^\"]+)\"\s+(\d+)\s+(\d+|-)\s+\"([^\"]*)\"\s+\"([^\"]*)\")pattern";

struct log_entry {
    std::pmr::string ip;
    std::pmr::string timestamp;
    std::pmr::string request;
    std::pmr::string status;
    std::pmr::string bytes;
    std::pmr::string referrer;
    std::string_view os;
    std::string_view browser;

    log_entry(const line_match& match, std::pmr::memory_resource* texts);
};

// Every line of `text` that fits the format, as records in line order, their
// texts taken from `texts`, which must outlive them.
std::vector<log_entry> collect_entries(std::string_view text, std::pmr::memory_resource& texts);
