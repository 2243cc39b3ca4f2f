#include "log_entry.h"

#include <cstring>
#include <memory>

#include "lines.h"
#include "user_agent_memo.h"

namespace {

// Room for the first records; beyond it the list grows by half, so room not
// yet used stays under a third of the whole.
constexpr std::size_t first_entry_capacity = 1024;

bool add_entry(entry_list& entries, const log_entry& entry, memory_budget& budget) noexcept
{
    if (entries.size == entries.capacity &&
        !grow_within_budget(entries, entries.capacity + entries.capacity / 2 + first_entry_capacity,
                      budget)) {
        return false;
    }
    entries.data.get()[entries.size++] = entry;
    return true;
}

} // namespace

log_entry::log_entry(const line_match& kept, user_agent_labels labels) noexcept
    : ip(kept.ip),
      timestamp(kept.timestamp),
      request(kept.request),
      status(kept.status),
      bytes(kept.bytes),
      referrer(kept.referrer),
      os(labels.os),
      browser(labels.browser)
{
}

std::optional<std::string_view> keep_text(text_store& store, std::string_view text) noexcept
{
    if (store.next > text.data()) return std::nullopt;
    std::memmove(store.next, text.data(), text.size());
    std::string_view copy(store.next, text.size());
    store.next += text.size();
    return copy;
}

std::optional<line_match> keep_fields(text_store& store, const line_match& match) noexcept
{
    // The six fields come in this order in the line, so one copy from the
    // first byte of the address to the last of the referrer keeps them all,
    // with the separators between them.
    const char* first = match.ip.data();
    const char* end = match.referrer.data() + match.referrer.size();
    std::optional<std::string_view> copy =
        keep_text(store, std::string_view(first, static_cast<std::size_t>(end - first)));
    if (!copy) return std::nullopt;
    const auto moved = [&](std::string_view field) {
        return std::string_view(copy->data() + (field.data() - first), field.size());
    };
    line_match kept = match;
    kept.ip = moved(match.ip);
    kept.timestamp = moved(match.timestamp);
    kept.request = moved(match.request);
    kept.status = moved(match.status);
    kept.bytes = moved(match.bytes);
    kept.referrer = moved(match.referrer);
    return kept;
}

std::optional<entry_list> collect_entries(std::span<char> text, memory_budget& budget)
{
    // Zero bytes are an empty memo.
    if (!take_memory(budget, sizeof(user_agent_memo))) return std::nullopt;
    std::unique_ptr<user_agent_memo, free_memory> memo(
        static_cast<user_agent_memo*>(std::calloc(1, sizeof(user_agent_memo))));
    if (memo == nullptr) return std::nullopt;

    entry_list entries;
    text_store store{text.data()};
    bool complete = true;
    for_each_line(std::string_view(text.data(), text.size()), [&](std::string_view line) {
        if (!complete) return;
        std::optional<line_match> match = match_line(line);
        if (!match) return;
        const user_agent_labels labels = classify_remembered(*memo, match->user_agent);
        std::optional<line_match> kept = keep_fields(store, *match);
        complete = kept && add_entry(entries, log_entry(*kept, labels), budget);
    });
    if (!complete) return std::nullopt;
    return entries;
}
