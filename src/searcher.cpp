#include "searcher.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "line_matcher.h"
#include "lines.h"
#include "user_agent_memo.h"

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

// Moves the kept piece of `match`, from its address to the end of its
// referrer, to `log.kept`, and gives the record of it.
log_entry keep_fields(searched_log& log, const line_match& match, label_indices labels) noexcept
{
    char* const base = log.text.data.get();
    const char* first = match.ip.data();
    const auto piece =
        static_cast<std::size_t>(match.referrer.data() + match.referrer.size() - first);
    // The piece moves towards the front or stays: anything else would
    // overwrite bytes not yet searched.
    if (base + log.kept > first) std::abort();
    std::memmove(base + log.kept, first, piece);
    const log_entry entry{log.kept,
                          log.kept + static_cast<std::size_t>(match.status.data() - first), labels};
    log.kept += piece;
    return entry;
}

} // namespace

std::optional<searched_log> search_log(heap_array<char> file, memory_budget& budget)
{
    // Zero bytes are an empty memo.
    if (!take_memory(budget, sizeof(user_agent_memo))) return std::nullopt;
    std::unique_ptr<user_agent_memo, free_memory> memo(
        static_cast<user_agent_memo*>(std::calloc(1, sizeof(user_agent_memo))));
    if (memo == nullptr) return std::nullopt;

    searched_log log{std::move(file), 0, {}};
    bool complete = true;
    for_each_line(std::string_view(log.text.data.get(), log.text.size), [&](std::string_view line) {
        if (!complete) return;
        const std::optional<line_match> match = match_line(line);
        if (!match) return;
        const label_indices labels = classify_remembered(*memo, match->user_agent);
        complete = add_entry(log.entries, keep_fields(log, *match, labels), budget);
    });
    if (!complete) return std::nullopt;
    return log;
}
