// Writing the report: one numbered block per record.
//
// Formatting is separate from writing, so that the layout can be checked
// without a file descriptor. Blocks are gathered in a large buffer and written
// with few system calls; the first failed write ends the report.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "log_entry.h"

// Appends the block of record number `number` (counted from 1) to `out`.
void append_entry_block(std::string& out, std::size_t number, const log_entry& entry);

// Writes all of `bytes` to `fd`; false when the system refuses a write.
bool write_all(int fd, std::string_view bytes);

// Writes the blocks of all `entries` to `fd`; false when a write fails.
bool write_report(int fd, const std::vector<log_entry>& entries);
