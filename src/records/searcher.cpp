#include "records/searcher.h"

#include <cstdlib>
#include <memory>

#include "memory/log_file.h"
#include "records/line_matcher.h"
#include "records/user_agent_memo.h"
#include "records/usual_line.h"

namespace {

// Room for the first records; beyond it the list grows by half, so room not
// yet used stays under a third of the whole.
constexpr std::size_t first_entry_capacity = 1024;

bool add_entry(heap_array<log_entry>& entries, const log_entry& entry,
               memory_budget& budget) noexcept
{
    if (entries.size == entries.capacity &&
        !grow_within_budget(entries, entries.capacity + entries.capacity / 2 + first_entry_capacity,
                            budget)) {
        return false;
    }
    entries.data.get()[entries.size++] = entry;
    return true;
}

// The record of `match`, a fit in the log `text`, with the labels of its user agent.
log_entry record_of(std::string_view text, const line_match& match, label_indices labels) noexcept
{
    return make_entry(static_cast<std::size_t>(match.ip.data() - text.data()), match.ip.size(),
                      static_cast<std::size_t>(match.status.data() - text.data()),
                      match.status.size(), labels);
}

} // namespace

std::optional<searched_log> search_log(heap_array<char> file, memory_budget& budget)
{
    // The searches, and the printer after them, read whole chunks up to the
    // padding past the text: a buffer without it is refused before a byte is
    // read, so the run ends with the loading message instead of reading past.
    if (file.capacity - file.size < text_padding) return std::nullopt;
    // Zero bytes are an empty memo.
    if (!take_memory(budget, sizeof(user_agent_memo))) return std::nullopt;
    std::unique_ptr<user_agent_memo, free_memory> memo(
        static_cast<user_agent_memo*>(std::calloc(1, sizeof(user_agent_memo))));
    if (memo == nullptr) return std::nullopt;

    searched_log log{std::move(file), {}};
    const std::string_view text = log_text(log);
    bool complete = true;
    for_each_match(text, [&](std::string_view /*line*/, const std::optional<line_match>& match) {
        if (!match) return true;
        const label_indices labels = classify_remembered(*memo, match->user_agent);
        complete = add_entry(log.entries, record_of(text, *match, labels), budget);
        return complete;
    });
    if (!complete) return std::nullopt;
    return log;
}
