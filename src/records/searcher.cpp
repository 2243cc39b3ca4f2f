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

// The records that one call of the quick path may write: the pages ahead
// are asked for between calls.
constexpr std::size_t records_per_run = 256;

// How far past the records written their pages are faulted in ahead, in one
// call each time the records reach the end of what was asked before: a 64th
// of those written, within these bounds, so that the pages asked for but
// never written at the end stay a small share of the records on a small log
// as on a large one.
constexpr std::size_t least_prefault_bytes = std::size_t{64} << 10;
constexpr std::size_t most_prefault_bytes = std::size_t{2} << 20;

// Room for one more record at least. False when the budget or the memory
// runs out.
bool make_room(heap_array<log_entry>& entries, memory_budget& budget) noexcept
{
    return entries.size < entries.capacity ||
           grow_within_budget(
               entries, entries.capacity + entries.capacity / 2 + first_entry_capacity, budget);
}

// The records' pages faulted in ahead of the next run of them, some way
// past those written and within the room; `prefaulted` is how far they were
// asked for, in bytes.
void prefault_ahead(const heap_array<log_entry>& entries, std::size_t& prefaulted) noexcept
{
    const std::size_t written = entries.size * sizeof(log_entry);
    if (written + records_per_run * sizeof(log_entry) <= prefaulted) return;
    const std::size_t from = std::max(written, prefaulted);
    const std::size_t ahead = std::clamp(written / 64, least_prefault_bytes, most_prefault_bytes);
    const std::size_t to = std::min(entries.capacity * sizeof(log_entry), written + ahead);
    if (to <= from) return;
    prefault_for_writing(reinterpret_cast<char*>(entries.data.get()) + from, to - from);
    prefaulted = to;
}

// A search under way: the log's text, its records so far, the memo of the
// agents' labels, and how far the records' pages were asked for.
struct search {
    std::string_view text;
    heap_array<log_entry>& entries;
    user_agent_memo& memo;
    memory_budget& budget;
    std::size_t prefaulted = 0;
};

// The records of the run of usual lines from `line`, written in place; with
// the records full, one record is written aside, and the records grow only
// once it fits. Nothing when the budget or the memory runs out; else what
// was fitted, and in `room` the room that the quick path had: a run that
// filled it may go on, one that stopped short stopped at a line of another
// form or at the text's end.
std::optional<usual_run> add_usual_run(search& s, const char* line, std::size_t& room) noexcept
{
    heap_array<log_entry>& entries = s.entries;
    log_entry aside{};
    const bool full = entries.size == entries.capacity;
    if (!full) prefault_ahead(entries, s.prefaulted);
    room = full ? 1 : std::min(records_per_run, entries.capacity - entries.size);
    const usual_run run = fit_usual_lines(
        s.text, line,
        {full ? &aside : entries.data.get() + entries.size, room, s.memo, classify_remembered});
    if (run.count != 0 && full) {
        if (!make_room(entries, s.budget)) return std::nullopt;
        entries.data.get()[entries.size] = aside;
    }
    entries.size += run.count;
    return run;
}

// The record of the line at `line`, cut and matched the general way, when it
// fits; the start of the next line, or nothing when the budget or the memory
// runs out.
std::optional<const char*> add_general_line(search& s, const char* line) noexcept
{
    const char* const end = s.text.data() + s.text.size();
    const void* feed = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
    const char* const line_end = feed != nullptr ? static_cast<const char*>(feed) : end;
    const std::optional<line_match> match =
        match_line(std::string_view(line, static_cast<std::size_t>(line_end - line)));
    const char* const next = line_end == end ? end : line_end + 1;
    if (!match) return next;
    if (!make_room(s.entries, s.budget)) return std::nullopt;
    const char* const text = s.text.data();
    s.entries.data.get()[s.entries.size++] =
        make_entry(static_cast<std::size_t>(match->ip.data() - text), match->ip.size(),
                   static_cast<std::size_t>(match->status.data() - text), match->status.size(),
                   classify_remembered(s.memo, match->user_agent));
    return next;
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
    search s{log_text(log), log.entries, *memo, budget};
    const char* const end = s.text.data() + s.text.size();
    // A line ends at a line feed, which is not part of it; nothing else ends
    // a line, so a carriage return before the line feed stays in the line. A
    // last line without a line feed still counts, and a line feed at the very
    // end adds no empty line. The quick path takes each run of usual lines;
    // the line that stops a run short goes the general way.
    const char* line = s.text.data();
    while (line != end) {
        std::size_t room = 0;
        const std::optional<usual_run> run = add_usual_run(s, line, room);
        if (!run) return std::nullopt;
        line = run->next;
        if (run->count == room || line == end) continue;
        const std::optional<const char*> next = add_general_line(s, line);
        if (!next) return std::nullopt;
        line = *next;
    }
    return log;
}
