// The report: one numbered block per record, laid out by report_layout.h.
//
// `put_entry_block` hands a block's pieces to a callable, so that the layout
// can be checked without any output. The writer fills one fixed buffer and
// writes it with few system calls; a piece too large for it is written
// straight from the log. So the report needs no memory beyond that buffer,
// and the first failed write ends it. On a terminal, a block with a value of
// the log that holds a byte other than printable ASCII, or a backslash, is
// written piece by piece, every value as terminal_text.h escapes it,
// whichever row shows it; everywhere else every value goes out byte for byte.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

#include "platform/output.h"
#include "records/log_entry.h"
#include "report/report_layout.h"
#include "report/terminal_text.h"

// Hands the pieces of the block of record `number` (counted from 1), in
// order, to `put`, which takes a std::string_view, and the value of each
// field but the number to `put_value`, which takes the field and the value.
template <class Put, class PutValue>
void put_entry_block(std::size_t number, const block_values& values, Put&& put,
                     PutValue&& put_value)
{
    char digits[number_digits];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    const std::string_view number_text(digits, static_cast<std::size_t>(written.ptr - digits));
    for (const block_line& line : block_lines) {
        put(line.label);
        if (line.field == block_field::number) {
            put(number_text);
        } else {
            put_value(line.field, value_of(values, line.field));
        }
        if (!line.after.empty()) put(line.after);
        put(std::string_view("\n"));
    }
    put(block_end);
}

// The same, with the values handed to `put` too.
template <class Put>
void put_entry_block(std::size_t number, const block_values& values, Put&& put)
{
    put_entry_block(number, values, put,
                    [&put](block_field /*field*/, std::string_view value) { put(value); });
}

// The same for a terminal: every value as terminal_text.h writes it, so
// that a row added to the layout is escaped with no step of its own. The
// number and the layout's text are the tool's own, and go out as they are.
template <class Put>
void put_terminal_entry_block(std::size_t number, const block_values& values, Put&& put)
{
    put_entry_block(number, values, put, [&put](block_field /*field*/, std::string_view value) {
        put_terminal_value(value, put);
    });
}

// Writes the blocks of all records of `log` to `stream`: `failed` also when
// there is no memory for the buffer.
write_result write_report(output_stream stream, const searched_log& log);
