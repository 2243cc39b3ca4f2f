#include "regex_reference.h"

#include <regex>

#include "records/line_matcher.h"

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

std::optional<line_match> regex_line_match(std::string_view line)
{
    const reference_match found = regex_search_line(line);
    if (!found.fits) return std::nullopt;
    auto group = [&](std::size_t index) {
        return line.substr(found.groups[index].offset, found.groups[index].length);
    };
    return line_match{.ip = group(0),
                      .timestamp = group(1),
                      .request = group(2),
                      .status = group(3),
                      .bytes = group(4),
                      .referrer = group(5),
                      .user_agent = group(6)};
}

std::vector<std::string_view> reference_lines(std::string_view log)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t feed = log.find('\n', at);
        if (feed == std::string_view::npos) feed = log.size();
        lines.push_back(log.substr(at, feed - at));
        at = feed + 1;
    }
    return lines;
}

std::string reference_block(std::size_t number, const line_match& fit)
{
    return "Entry #" + std::to_string(number) + ":\n  IP:      " + std::string(fit.ip) +
           "\n  OS:      " + std::string(walk_rules(os_rules, os_fallback, fit.user_agent)) +
           "\n  Browser: " +
           std::string(walk_rules(browser_rules, browser_fallback, fit.user_agent)) +
           "\n  Status:  " + std::string(fit.status) + "\n\n";
}

std::string reference_report(std::string_view log)
{
    std::string report;
    std::size_t n = 0;
    for (std::string_view line : reference_lines(log)) {
        if (std::optional<line_match> fit = regex_line_match(line))
            report += reference_block(++n, *fit);
    }
    return report;
}
