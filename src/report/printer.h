// The report: one numbered block per record, laid out by report_layout.h.
//
// `put_entry_block` hands a block's pieces to a callable, so that the layout
// can be checked without any output. The writer fills one fixed buffer and
// writes it with few system calls; a piece too large for it is written
// straight from the log. So the report needs no memory beyond that buffer,
// and the first failed write ends it.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

#include "platform/output.h"
#include "report/log_entry.h"
#include "report/report_layout.h"

// Hands the pieces of the block of record `number` (counted from 1), in
// order, to `put`, which takes a std::string_view.
template <class Put>
void put_entry_block(std::size_t number, const block_values& values, Put&& put)
{
    char digits[number_digits];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    const std::string_view number_text(digits, static_cast<std::size_t>(written.ptr - digits));
    for (const block_line& line : block_lines) {
        put(line.label);
        put(line.field == block_field::number ? number_text : value_of(values, line.field));
        if (!line.after.empty()) put(line.after);
        put(std::string_view("\n"));
    }
    put(block_end);
}

// Writes the blocks of all records of `log` to `stream`: `failed` also when
// there is no memory for the buffer.
write_result write_report(output_stream stream, const searched_log& log);
