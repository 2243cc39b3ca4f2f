// Writing to standard output and standard error: the platform's part.
//
// The tool writes through this one function and nothing else, so that each
// platform's way of writing (POSIX `write`, Win32 `WriteFile`) lives in a
// file of its own and every write reports the same three outcomes. Bytes go
// out as they are: no translation of line ends, no character set.
#pragma once

#include <string_view>

enum class output_stream { standard_output, standard_error };

enum class write_result {
    written,     // every byte
    failed,      // the system refused a write
    reader_gone, // the reading end was closed (where no signal ends the process for it)
};

// Writes all of `bytes`, waiting for room as long as the system asks to.
write_result write_all(output_stream stream, std::string_view bytes) noexcept;

// Whether `stream` is a terminal (a console on Windows), where a person reads
// it and control bytes act; false for a file, a pipe or no stream at all.
bool is_terminal(output_stream stream) noexcept;
