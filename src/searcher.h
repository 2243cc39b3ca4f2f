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

#include <optional>

#include "heap_array.h"
#include "log_entry.h"
#include "memory_budget.h"

// The records of every line of `file`'s first `file.size` bytes that fits
// the format, their memory taken from `budget`; nothing when the budget or
// the system's memory runs out.
std::optional<searched_log> search_log(heap_array<char> file, memory_budget& budget);
