// The access-log line format and the record made from each line that fits it.
//
// `line_pattern` is the one definition of the format, written as an ECMAScript
// regular expression; `match_line` is the tool's own search for it, and the
// tests hold the two against each other.
//
// A `log_entry` keeps copies of six fields and the two labels chosen from the
// user agent, which are the rule lists' constants. The copies do not live in
// memory of their own: they are moved to the front of the buffer being
// searched, into the part that the search has already passed. A field is
// never longer than its line and the fields of a line come in order, so each
// copy lands at or before the field it copies and no byte not yet searched is
// ever overwritten; `keep_text` checks exactly that for every copy. The buffer
// thus holds the texts of all records when the search ends, no longer the log,
// and the records live as long as the buffer.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "heap_array.h"
#include "line_matcher.h"
#include "memory_budget.h"
#include "user_agent_rules.h"

inline constexpr std::string_view line_pattern =
    R"pattern((\S+)\s+-\s+-\s+\[([^\]]+)\]\s+\"([^\"]+)\"\s+(\d+)\s+(\d+|-)\s+\"([^\"]*)\"\s+\"([^\"]*)\")pattern";

struct log_entry {
    std::string_view ip;
    std::string_view timestamp;
    std::string_view request;
    std::string_view status;
    std::string_view bytes;
    std::string_view referrer;
    std::string_view os;
    std::string_view browser;

    // The record of a fit whose fields have been kept (see `keep_fields`),
    // with the labels of its user agent.
    log_entry(const line_match& kept, user_agent_labels labels) noexcept;
};

using entry_list = heap_array<log_entry>;

// Where kept texts go: the front of the searched buffer, up to `next`.
struct text_store {
    char* next;
};

// Copies `text` to `store.next` and returns the copy, or nothing when the copy
// would reach past `text`'s own first byte: it could then overwrite bytes that
// are still to be read.
std::optional<std::string_view> keep_text(text_store& store, std::string_view text) noexcept;

// The fit with its six kept fields copied to `store` in one piece, from the
// address to the referrer with the separators between them, and its user
// agent as it was; nothing when `keep_text` refuses the copy.
std::optional<line_match> keep_fields(text_store& store, const line_match& match) noexcept;

// The records of every line of `text` that fits the format, in line order,
// their memory taken from `budget`. Their texts are kept in `text` itself (see
// above), so it must outlive them and no longer holds the log afterwards.
// Nothing when the budget or the system's memory runs out.
std::optional<entry_list> collect_entries(std::span<char> text, memory_budget& budget);
