#include "memory/log_file.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/input_file.h"
#include "platform/large_buffers.h"

namespace {

constexpr std::size_t first_stream_capacity = std::size_t{1} << 16;

// A file's length with the padding, so that a buffer grown to the length has
// room for it; past what a length can count it stays as it is, and the growth
// fails there.
std::optional<std::uint64_t> padded_length(std::optional<std::uint64_t> length) noexcept
{
    if (!length || *length > std::numeric_limits<std::uint64_t>::max() - text_padding)
        return length;
    return *length + text_padding;
}

// Reads from `file` until the end into `bytes`, with room for the padding
// always left after the bytes read: straight into the buffer, a piece at a
// time, while it has room; once it has none, through `staging`, whose bytes
// are copied in after the buffer has grown. A regular file's buffer has room
// for its length, so only the read that finds its end (or its growth) is
// staged. False on a read error or when the budget or the system's memory
// runs out.
bool read_to_end(input_file file, file_bytes& bytes, heap_array<char>& staging,
                 memory_budget& budget)
{
    for (;;) {
        assert(bytes.capacity - bytes.size >= text_padding);
        const std::size_t room = bytes.capacity - bytes.size - text_padding;
        if (room > 0) {
            const std::optional<std::size_t> got =
                read_input(file, bytes.data.get() + bytes.size, std::min(room, read_piece_bytes));
            if (!got) return false;
            if (*got == 0) return true;
            bytes.size += *got;
            continue;
        }
        const std::optional<std::size_t> got =
            read_input(file, staging.data.get(), staging.capacity);
        if (!got) return false;
        if (*got == 0) return true;
        if (bytes.size > std::numeric_limits<std::size_t>::max() - text_padding - *got) {
            return false;
        }
        const std::optional<std::size_t> capacity =
            grown_capacity(bytes.capacity, bytes.size + *got + text_padding,
                           padded_length(regular_file_length(file)), realloc_moves_pages());
        if (!capacity || !grow_within_budget(bytes, *capacity, budget)) return false;
        std::memcpy(bytes.data.get() + bytes.size, staging.data.get(), *got);
        bytes.size += *got;
    }
}

// The first capacity for a file of `length` bytes and the padding, where the
// length is known and not 0 (files of /proc tell 0 and have content); nothing
// when no buffer of this system can hold it.
std::optional<std::size_t> first_capacity(std::optional<std::uint64_t> length)
{
    static_assert(first_stream_capacity > text_padding);
    if (!length || *length == 0) return first_stream_capacity;
    if (*length > std::numeric_limits<std::size_t>::max() - text_padding) return std::nullopt;
    return static_cast<std::size_t>(*length) + text_padding;
}

// Whether the `size` bytes of `file` from `offset` on are still `expected`,
// read again into `scratch`.
bool still_holds(input_file file, std::size_t offset, const char* expected, std::size_t size,
                 char* scratch) noexcept
{
    const std::optional<std::size_t> again = read_input_at(file, offset, scratch, size);
    return again && *again == size && std::memcmp(scratch, expected, size) == 0;
}

// Whether the bytes read from `file`, `length_at_open` bytes long when it was
// opened, are still its content now that the read has ended, as far as its
// length and two stretches of its bytes can tell, `scratch` lending room for
// them. A log rotated by copying and truncating it is cut or emptied during
// the read, and may be written again meanwhile; the bytes read are then
// some of the old file and some of the new. So the read may not have ended
// before the length at the open, the file may not now be shorter than the
// bytes read, and two stretches are read again, by offset, to see that they
// are still those of the buffer: its first bytes, and those that end at its
// length at the open, where a log cut behind the read and written on past
// its old length holds new bytes. A file that only grew passes. A stream
// has no length, and the files whose length tells nothing of their content
// (those of /proc and /sys) may hold other bytes at each read: nothing is
// asked of either.
bool still_what_was_read(input_file file, std::optional<std::uint64_t> length_at_open,
                         const file_bytes& bytes, heap_array<char>& scratch) noexcept
{
    static_assert(2 * reread_window_bytes <= read_piece_bytes);
    assert(scratch.capacity >= reread_window_bytes);
    if (!length_at_open || !length_tells_content(file)) return true;
    if (bytes.size < *length_at_open) return false;
    const std::optional<std::uint64_t> length_now = regular_file_length(file);
    if (!length_now || *length_now < bytes.size) return false;
    // The length at the open is within the buffer from here on.
    const auto opened = static_cast<std::size_t>(*length_at_open);
    const std::size_t first = std::min(bytes.size, reread_window_bytes);
    if (!still_holds(file, 0, bytes.data.get(), first, scratch.data.get())) return false;
    const std::size_t last_start = std::max(first, opened - std::min(opened, reread_window_bytes));
    return last_start >= opened || still_holds(file, last_start, bytes.data.get() + last_start,
                                               opened - last_start, scratch.data.get());
}

} // namespace

std::optional<std::size_t> grown_capacity(std::size_t capacity, std::size_t needed,
                                          std::optional<std::uint64_t> length,
                                          bool moves_pages) noexcept
{
    std::size_t step = std::min(capacity, growth_step);
    if (!moves_pages) step = std::max(step, capacity / 2);
    if (capacity > std::numeric_limits<std::size_t>::max() - step) return std::nullopt;
    std::size_t grown = std::max(capacity + step, needed);
    if (length) {
        if (*length > std::numeric_limits<std::size_t>::max()) return std::nullopt;
        grown = std::max(grown, static_cast<std::size_t>(*length));
    }
    return grown;
}

std::optional<file_bytes> load_file(const char* path, memory_budget& budget)
{
    const std::optional<input_file> file = open_input(path);
    if (!file) return std::nullopt;

    const std::optional<std::uint64_t> length_at_open = regular_file_length(*file);
    const std::optional<std::size_t> capacity = first_capacity(length_at_open);
    file_bytes bytes;
    // Untouched but for the reads the buffer has no room for, and the bytes
    // read again at the end.
    heap_array<char> staging;
    bool no_failure = capacity && grow_within_budget(bytes, *capacity, budget) &&
                      set_capacity(staging, read_piece_bytes);
    if (no_failure) {
        advise_huge_pages(bytes.data.get(), bytes.capacity);
        no_failure = read_to_end(*file, bytes, staging, budget) &&
                     still_what_was_read(*file, length_at_open, bytes, staging);
    }
    close_input(*file);
    // The reads always leave room for the padding; should they ever not, the
    // load fails here rather than write the padding past the buffer.
    if (!no_failure || bytes.capacity - bytes.size < text_padding) return std::nullopt;
    std::memset(bytes.data.get() + bytes.size, 0, text_padding);
    return bytes;
}
