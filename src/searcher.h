// The search: every line of the log's bytes, matched, and a record made of
// each fit.
//
// The searcher takes the file's buffer over and gives it back inside its
// result, with the records, so that the records cannot outlive the texts
// they point into. The kept texts do not live in memory of their own: each
// fit's piece, from its address to the end of its referrer, is moved to the
// front of the buffer, into the part that the search has already passed,
// right after the piece of the fit before it. A piece is never longer than
// its line and the lines come in order, so a piece always lands at or before
// its own first byte and no byte still to be searched is overwritten. When
// the search ends, the buffer holds the kept texts of all records, one after
// another, and no longer the log.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "heap_array.h"
#include "log_entry.h"
#include "memory_budget.h"

struct searched_log {
    heap_array<char> text;         // the kept texts at its front, then what is left of the log
    std::size_t kept = 0;          // the bytes of kept text
    heap_array<log_entry> entries; // in line order
};

// The records of every line of `file`'s first `file.size` bytes that fits
// the format, their memory taken from `budget`; nothing when the budget or
// the system's memory runs out.
std::optional<searched_log> search_log(heap_array<char> file, memory_budget& budget);

// The kept texts of all records.
inline std::string_view kept_texts(const searched_log& log) noexcept
{
    return {log.text.data.get(), log.kept};
}

// Every field of the record at `index` (< `log.entries.size`).
entry_fields fields_of(const searched_log& log, std::size_t index) noexcept;
