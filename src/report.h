// Writing the report: one numbered block per record.
//
// Formatting is separate from writing: a block is a sequence of pieces handed
// to a callable, so that the layout can be checked without a file descriptor.
// The writer gathers the pieces in one fixed buffer and writes it with few
// system calls; a piece too large for the buffer is written straight from the
// record. So the report needs no memory beyond that buffer, whatever the size
// of the log, and the first failed write ends it.
#pragma once

#include <charconv>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "log_entry.h"

// Hands the pieces of the block of record `number` (counted from 1), in
// order, to `put`, which takes a std::string_view.
template <class Put>
void put_entry_block(std::size_t number, const log_entry& entry, Put&& put)
{
    char digits[24];
    std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);

    put(std::string_view("Entry #"));
    put(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
    put(std::string_view(":\n  IP:      "));
    put(entry.ip);
    put(std::string_view("\n  OS:      "));
    put(entry.os);
    put(std::string_view("\n  Browser: "));
    put(entry.browser);
    put(std::string_view("\n  Status:  "));
    put(entry.status);
    put(std::string_view("\n\n"));
}

// The block of record `number` appended to `out`, for callers that want it as a string.
inline void append_entry_block(std::string& out, std::size_t number, const log_entry& entry)
{
    put_entry_block(number, entry, [&out](std::string_view piece) { out.append(piece); });
}

// Writes all of `bytes` to `fd`; false when the system refuses a write.
bool write_all(int fd, std::string_view bytes);

// Writes the blocks of all `entries` to `fd`; false when a write fails or
// there is no memory for the buffer.
bool write_report(int fd, std::span<const log_entry> entries);
