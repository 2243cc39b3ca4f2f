// The report: one numbered block per record.
//
// Formatting is apart from writing: a block is a sequence of pieces handed to
// a callable, so that the layout can be checked without any output. The
// writer gathers the pieces in one fixed buffer and writes it with few system
// calls; a piece too large for the buffer is written straight from the
// log. So the report needs no memory beyond that buffer, whatever the size
// of the log, and the first failed write ends it.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

#include "log_entry.h"
#include "output.h"

// What the block of one record shows.
struct block_values {
    std::string_view ip;
    std::string_view os;
    std::string_view browser;
    std::string_view status;
};

// Hands the pieces of the block of record `number` (counted from 1), in
// order, to `put`, which takes a std::string_view.
template <class Put>
void put_entry_block(std::size_t number, const block_values& values, Put&& put)
{
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);

    put(std::string_view("Entry #"));
    put(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
    put(std::string_view(":\n  IP:      "));
    put(values.ip);
    put(std::string_view("\n  OS:      "));
    put(values.os);
    put(std::string_view("\n  Browser: "));
    put(values.browser);
    put(std::string_view("\n  Status:  "));
    put(values.status);
    put(std::string_view("\n\n"));
}

// Writes the blocks of all records of `log` to `stream`: `failed` also when
// there is no memory for the buffer.
write_result write_report(output_stream stream, const searched_log& log);
