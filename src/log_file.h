// Loading a whole file into memory.
//
// The file is read to its end in pieces, each into one small staging buffer
// and copied from there into the file's buffer. On some processors the
// kernel's copy of a read is slow into memory that has never been touched
// and fast into a buffer that stays in the cache, and the copy in user space
// that follows costs far less than the difference; where the two are alike,
// the staging costs nothing that shows. The piece is small enough to stay in
// the first-level cache (bench/probe measures the sizes). Every byte of the
// file's buffer is taken from the run's memory budget, and the buffer is
// never zeroed first.
// A regular file's buffer is sized from its length, so a file longer than
// the budget fails before a byte is read. Should the file have grown
// meanwhile (a live log), the buffer grows to its new length, or by a step.
// A stream of unknown length (a pipe, a FIFO, a character device) starts
// small and doubles its buffer up to the step. Beyond it, where `realloc`
// moves the pages of a large buffer instead of copying them (glibc on
// Linux), the buffer grows by the fixed step of 1 MiB, so it never holds
// more than a step beyond its bytes; elsewhere it grows by half, so that the
// copies stay linear in the stream's length. A stream that never ends is
// read until the budget is spent. Failure to open, to read to the end or to
// find the memory is one outcome, an empty result: the caller reports them
// all alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "heap_array.h"
#include "memory_budget.h"

// The file's bytes: `size` of them are the content.
using file_bytes = heap_array<char>;

// The size of the pieces a file is read in: the fastest of 16 KiB to 256 KiB
// in the whole tool on the machine where it was measured.
inline constexpr std::size_t read_piece_bytes = std::size_t{32} << 10;

// How much a full buffer grows by at least, once it holds that much.
inline constexpr std::size_t growth_step = std::size_t{1} << 20;

#if defined(__linux__) && defined(__GLIBC__) && !defined(LOGREPORT_PLAIN_POSIX)
// glibc serves a large block from a mapping of its own and grows it with
// mremap, which moves pages and copies no byte.
inline constexpr bool realloc_moves_pages = true;
#else
inline constexpr bool realloc_moves_pages = false;
#endif

// The next capacity of a buffer of `capacity` bytes that must hold `needed`
// bytes now, of a file whose length is `length` where it is known, when
// `realloc` moves pages (`moves_pages`) or copies bytes; nothing past what a
// size can count.
std::optional<std::size_t> grown_capacity(std::size_t capacity, std::size_t needed,
                                          std::optional<std::uint64_t> length,
                                          bool moves_pages) noexcept;

// The whole content of the file at `path`, its buffer taken from `budget`,
// or nothing when it cannot be read within it.
std::optional<file_bytes> load_file(const char* path, memory_budget& budget);
