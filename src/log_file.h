// Loading a whole file into memory.
//
// The file is read to its end with plain `read` calls into one buffer that is
// never zeroed first. A regular file's buffer is sized from its length, with
// one byte more so that the end shows without growing; should the file have
// grown meanwhile (a live log), the buffer grows to its new length, or by a
// fixed step, never by doubling. Only a stream of unknown length (a pipe, a
// FIFO, a character device) grows by doubling. Failure to open, to read to the
// end or to find the memory is one outcome, an empty result: the caller
// reports them all alike.
#pragma once

#include <optional>

#include "heap_array.h"

// The file's bytes: `size` of them are the content. The buffer is writable,
// so that the records' texts can be kept in the part already searched.
using file_bytes = heap_array<char>;

// The whole content of the file at `path`, or nothing when it cannot be read.
std::optional<file_bytes> load_file(const char* path);
