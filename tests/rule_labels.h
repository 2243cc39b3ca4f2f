// The labels of a user agent as text, for the tests and the benchmarks: the
// tool keeps and prints rule indices (`classify_indices`), and these read
// them back through the rule lists.
#pragma once

#include <string_view>

#include "records/user_agent_rules.h"

struct user_agent_labels {
    std::string_view os;
    std::string_view browser;
};

// The labels are the lists' own, which live as long as the program.
user_agent_labels classify(std::string_view user_agent);
std::string_view classify_os(std::string_view user_agent);
std::string_view classify_browser(std::string_view user_agent);
