// The search: every line of the log's bytes, matched, and a record made of
// each fit.
//
// The searcher takes the file's buffer over and gives it back inside its
// result, with the records, so that the records cannot outlive the texts
// they point into. The fields stay where the line has them: nothing is
// copied, and a record is two offsets into the buffer, two lengths and two
// rule indices (see log_entry.h).
#pragma once

#include <optional>

#include "base/heap_array.h"
#include "memory/memory_budget.h"
#include "records/log_entry.h"

// The records of every line of `file`'s first `file.size` bytes that fits
// the format (a buffer with `text_padding` bytes past them, as load_file
// gives it), their memory taken from `budget`; nothing when the budget or
// the system's memory runs out, or when the buffer lacks the padding.
std::optional<searched_log> search_log(heap_array<char> file, memory_budget& budget);
