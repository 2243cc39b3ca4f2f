#include "log_entry.h"

#include "lines.h"
#include "user_agent_rules.h"

log_entry::log_entry(const line_match& match)
    : ip(match.ip),
      timestamp(match.timestamp),
      request(match.request),
      status(match.status),
      bytes(match.bytes),
      referrer(match.referrer),
      os(classify_os(match.user_agent)),
      browser(classify_browser(match.user_agent))
{
}

std::vector<log_entry> collect_entries(std::string_view text)
{
    std::vector<log_entry> entries;
    for_each_line(text, [&entries](std::string_view line) {
        if (std::optional<line_match> match = match_line(line)) entries.emplace_back(*match);
    });
    return entries;
}
