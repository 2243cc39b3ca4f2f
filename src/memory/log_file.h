// Loading a whole file into memory, within the run's budget.
//
// The file is read to its end in pieces of a mebibyte straight into the
// file's buffer, which a regular file's length sizes, so that no byte is
// copied on its way; only a read for which the buffer has no room left (a
// stream's, or the one that finds a file's end or its growth) goes through a
// staging buffer, whose bytes are copied once the buffer has grown
// (bench/README.md tells why and how the piece was chosen). A regular file
// whose length is known sizes its buffer, so a file longer than the budget
// fails before a byte is read; a stream of unknown length grows its buffer
// as it goes, and one that never ends is read until the budget is spent.
// Failure to open, to read or to find the memory is one outcome, an empty
// result, which the caller reports alike; so is a regular file whose read
// ended before its length at the open, or whose length or bytes, asked again
// when its read ends, show that what was read is not what it holds (it was
// cut or emptied meanwhile).
//
// Past its content the buffer holds `text_padding` zero bytes, counted in the
// budget like the rest, so that a search may read a whole chunk from any
// position before the end without a check of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/heap_array.h"
#include "memory/memory_budget.h"

// The file's bytes: `size` of them are the content, then `text_padding`
// zero bytes within its capacity.
using file_bytes = heap_array<char>;

// The bytes past a text that its buffer always holds: a chunk of 64 bytes,
// the widest that a search reads at once, from any position before the end.
inline constexpr std::size_t text_padding = 64;

// The size of the pieces a file is read in, and of the staging buffer.
inline constexpr std::size_t read_piece_bytes = std::size_t{1} << 20;

// The bytes of each stretch of a regular file read again when its read has
// ended: its first bytes, and those that end at its length at the open.
inline constexpr std::size_t reread_window_bytes = std::size_t{32} << 10;

// How much a full buffer grows by at least, once it holds that much. Where
// `realloc` moves pages, a buffer past it grows by this step alone, so it never
// holds more than a step beyond its bytes; elsewhere it grows by half, so
// that the copies stay linear in the stream's length.
inline constexpr std::size_t growth_step = std::size_t{1} << 20;

// The next capacity of a buffer of `capacity` bytes that must hold `needed`
// bytes now, of a file whose length is `length` where it is known, when
// `realloc` moves pages (`moves_pages`) or copies bytes; nothing past what a
// size can count.
std::optional<std::size_t> grown_capacity(std::size_t capacity, std::size_t needed,
                                          std::optional<std::uint64_t> length,
                                          bool moves_pages) noexcept;

// The whole content of the file at `path`, its buffer taken from `budget`,
// or nothing when it cannot be read within it or changed under the read
// other than by growing.
std::optional<file_bytes> load_file(const char* path, memory_budget& budget);
