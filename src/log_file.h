// Loading a whole file into memory.
//
// The file is read to its end with plain `read` calls into one buffer that is
// never zeroed first, and every byte of it is taken from the run's memory
// budget. A regular file's buffer is sized from its length, with one byte
// more so that the end shows without growing: a file longer than the budget
// fails before a byte is read. Should the file have grown meanwhile (a live
// log), the buffer grows to its new length, or by a fixed step of 1 MiB. A
// stream of unknown length (a pipe, a FIFO, a character device) doubles its
// buffer up to that step and then grows by the step, so it never holds more
// than a step beyond its bytes, as a file of the same bytes would; `realloc`
// moves the pages of a large buffer instead of copying them, so the many
// small steps cost no more than a few large ones. A stream that never ends is
// read until the budget is spent. Failure to open,
// to read to the end or to find the memory is one outcome, an empty result:
// the caller reports them all alike.
#pragma once

#include <optional>

#include "heap_array.h"
#include "memory_budget.h"

// The file's bytes: `size` of them are the content. The buffer is writable,
// so that the records' texts can be kept in the part already searched.
using file_bytes = heap_array<char>;

// The whole content of the file at `path`, its buffer taken from `budget`,
// or nothing when it cannot be read within it.
std::optional<file_bytes> load_file(const char* path, memory_budget& budget);
