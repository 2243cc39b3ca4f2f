#include "records/searcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "memory/log_file.h"
#include "platform/large_buffers.h"
#include "records/line_matcher.h"
#include "records/user_agent_memo.h"
#include "records/usual_line.h"

namespace {

// Room for the first records; beyond it the list grows by half, so room not
// yet used stays under a third of the whole.
constexpr std::size_t first_entry_capacity = 1024;

// The records that one call of the quick path may write, and so the agents
// kept for their labels, a few kilobytes on the stack.
constexpr std::size_t records_per_run = 256;

// How far past the records written their pages are faulted in ahead, in one
// call each time the records reach the end of what was asked before.
constexpr std::size_t prefault_bytes = std::size_t{2} << 20;

// Room for one more record at least. False when the budget or the memory
// runs out.
bool make_room(heap_array<log_entry>& entries, memory_budget& budget) noexcept
{
    return entries.size < entries.capacity ||
           grow_within_budget(
               entries, entries.capacity + entries.capacity / 2 + first_entry_capacity, budget);
}

// The records' pages faulted in ahead of the next run of them, up to
// `prefault_bytes` past those written and within the room; `prefaulted` is
// how far they were asked for, in bytes.
void prefault_ahead(const heap_array<log_entry>& entries, std::size_t& prefaulted) noexcept
{
    const std::size_t written = entries.size * sizeof(log_entry);
    if (written + records_per_run * sizeof(log_entry) <= prefaulted) return;
    const std::size_t from = std::max(written, prefaulted);
    const std::size_t to = std::min(entries.capacity * sizeof(log_entry), written + prefault_bytes);
    if (to <= from) return;
    prefault_for_writing(reinterpret_cast<char*>(entries.data.get()) + from, to - from);
    prefaulted = to;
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
    const char* const end = text.data() + text.size();
    heap_array<log_entry>& entries = log.entries;
    std::size_t prefaulted = 0;
    std::string_view agents[records_per_run];
    const char* line = text.data();
    // A line ends at a line feed, which is not part of it; nothing else ends
    // a line, so a carriage return before the line feed stays in the line. A
    // last line without a line feed still counts, and a line feed at the very
    // end adds no empty line. The quick path takes each run of usual lines
    // and writes their records in place; each line of another form is cut
    // and matched the general way. With the records full, the quick path
    // writes one record aside, and the records grow only once it fits.
    while (line != end) {
        log_entry aside{};
        log_entry* const first =
            entries.size < entries.capacity ? entries.data.get() + entries.size : &aside;
        if (first != &aside) prefault_ahead(entries, prefaulted);
        const usual_records out{
            first, agents,
            first == &aside ? 1 : std::min(records_per_run, entries.capacity - entries.size)};
        const usual_run run = fit_usual_lines(text, line, out);
        if (run.count != 0 && first == &aside) {
            if (!make_room(entries, budget)) return std::nullopt;
            entries.data.get()[entries.size] = aside;
        }
        log_entry* const written = entries.data.get() + entries.size;
        for (std::size_t i = 0; i < run.count; ++i) {
            written[i].labels = classify_remembered(*memo, agents[i]);
        }
        entries.size += run.count;
        line = run.next;
        if (run.count == out.room || line == end) continue;

        const void* feed = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        const char* const line_end = feed != nullptr ? static_cast<const char*>(feed) : end;
        const std::string_view cut(line, static_cast<std::size_t>(line_end - line));
        line = line_end == end ? end : line_end + 1;
        const std::optional<line_match> match = match_line(cut);
        if (!match) continue;
        if (!make_room(entries, budget)) return std::nullopt;
        entries.data.get()[entries.size++] =
            make_entry(static_cast<std::size_t>(match->ip.data() - text.data()), match->ip.size(),
                       static_cast<std::size_t>(match->status.data() - text.data()),
                       match->status.size(), classify_remembered(*memo, match->user_agent));
    }
    return log;
}
