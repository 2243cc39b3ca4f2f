#include "log_entry.h"

#include <algorithm>
#include <unistd.h>

#include "huge_pages.h"
#include "lines.h"
#include "user_agent_rules.h"

namespace {

// The shortest line that fits, `a - - [t] "r" 1 - "" ""`, with its line feed.
constexpr std::size_t shortest_fit = 24;

// How many records `text` can give at most: one per line, and no more than
// its length allows. Zero when room for that many would not fit in physical
// memory (a huge file of short lines that do not fit, say).
std::size_t most_records(std::string_view text)
{
    std::size_t most = std::min(count_lines(text), text.size() / shortest_fit + 1);
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    std::size_t memory = static_cast<std::size_t>(pages) * static_cast<std::size_t>(page_size);
    return most <= memory / sizeof(log_entry) ? most : 0;
}

} // namespace

log_entry::log_entry(const line_match& match, std::pmr::memory_resource* texts)
    : ip(match.ip, texts),
      timestamp(match.timestamp, texts),
      request(match.request, texts),
      status(match.status, texts),
      bytes(match.bytes, texts),
      referrer(match.referrer, texts)
{
    user_agent_labels labels = classify(match.user_agent);
    os = labels.os;
    browser = labels.browser;
}

std::vector<log_entry> collect_entries(std::string_view text, std::pmr::memory_resource& texts)
{
    // Room for every record before the first one, so that the vector never
    // grows: growing moves each record made so far into memory that has to
    // be touched afresh. The pages of the room that no record reaches are
    // never touched, so they cost address space only.
    std::vector<log_entry> entries;
    entries.reserve(most_records(text));
    advise_huge_pages(entries.data(), entries.capacity() * sizeof(log_entry));
    for_each_line(text, [&entries, &texts](std::string_view line) {
        if (std::optional<line_match> match = match_line(line)) entries.emplace_back(*match, &texts);
    });
    return entries;
}
