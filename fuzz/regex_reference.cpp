#include "regex_reference.h"

#include <regex>

#include "log_entry.h"

reference_match regex_search_line(std::string_view line)
{
    static const std::regex pattern(line_pattern.data(), line_pattern.size(),
                                    std::regex::ECMAScript);
    reference_match result;
    std::cmatch found;
    if (!std::regex_search(line.data(), line.data() + line.size(), found, pattern)) {
        return result;
    }
    result.fits = true;
    for (std::size_t group = 0; group < result.groups.size(); ++group) {
        result.groups[group] = {static_cast<std::size_t>(found.position(group + 1)),
                                static_cast<std::size_t>(found.length(group + 1))};
    }
    return result;
}
