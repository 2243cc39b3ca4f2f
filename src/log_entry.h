// The access-log line format and the record made from each line that fits it.
//
// `line_pattern` is the one definition of the format, written as an ECMAScript
// regular expression; `match_line` is the tool's own search for it, and the
// tests hold the two against each other. A `log_entry` owns copies of the
// fields it keeps, so it outlives the line it came from; the user agent is
// read only to choose the two labels, which are the rule lists' constants.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "line_matcher.h"

inline constexpr std::string_view line_pattern =
    R"pattern((\S+)\s+-\s+-\s+\[([^\]]+)\]\s+\"([^\"]+)\"\s+(\d+)\s+(\d+|-)\s+\"([^\"]*)\"\s+\"([^\"]*)\")pattern";

struct log_entry {
    std::string ip;
    std::string timestamp;
    std::string request;
    std::string status;
    std::string bytes;
    std::string referrer;
    std::string_view os;
    std::string_view browser;

    explicit log_entry(const line_match& match);
};

// Every line of `text` that fits the format, as records in line order.
std::vector<log_entry> collect_entries(std::string_view text);
