// Every field of a record read back from the log, for the tests, the fuzz
// target and the benchmarks: the tool itself reads only the address and the
// status (log_entry.h), and the rest is found again here by a short forward
// scan from those two offsets.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/log_entry.h"

// Every field of a record, as views into the log.
struct entry_fields {
    std::string_view ip;
    std::string_view timestamp;
    std::string_view request;
    std::string_view status;
    std::string_view bytes;
    std::string_view referrer;
    std::string_view os;
    std::string_view browser;
};

// All fields of `entry`, a record of a line of `text`.
entry_fields fields_of(std::string_view text, const log_entry& entry) noexcept;

// Every field of the record at `index` (< `log.entries.size`).
entry_fields fields_of(const searched_log& log, std::size_t index) noexcept;
