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

// Reads from `file` until the end, appending to `bytes` through `piece`, with
// room for the padding always left after the bytes read. False on a read
// error or when the budget or the system's memory runs out.
bool read_to_end(input_file file, file_bytes& bytes, heap_array<char>& piece, memory_budget& budget)
{
    for (;;) {
        const std::optional<std::size_t> got = read_input(file, piece.data.get(), piece.capacity);
        if (!got) return false;
        if (*got == 0) return true;
        assert(bytes.capacity - bytes.size >= text_padding);
        if (*got > bytes.capacity - bytes.size - text_padding) {
            if (bytes.size > std::numeric_limits<std::size_t>::max() - text_padding - *got) {
                return false;
            }
            const std::optional<std::size_t> capacity =
                grown_capacity(bytes.capacity, bytes.size + *got + text_padding,
                               padded_length(regular_file_length(file)), realloc_moves_pages());
            if (!capacity || !grow_within_budget(bytes, *capacity, budget)) return false;
        }
        std::memcpy(bytes.data.get() + bytes.size, piece.data.get(), *got);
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

// Whether the bytes read from `file`, `opened` bytes long when it was opened,
// are still its content now that the read has ended, as far as its length
// and its first bytes can tell, `piece` lending its room. A log rotated by
// copying and truncating it is cut or emptied during the read, and may be
// written again meanwhile; the bytes read are then some of the old file and
// some of the new. So the file may not be shorter than it was at the open or
// than the bytes read, and its first bytes are read again, by offset, to see
// that they are still those of the buffer; a file that only grew passes.
// Some files' lengths tell nothing of their content: a file of /proc tells 0,
// one of /sys 4096, whatever they hold, and both may hold new bytes at each
// read. A length that stayed 0 while bytes were read, or that stayed as it
// was while fewer bytes were read, is such a length, and nothing more is
// asked of the file. A stream has no length, and nothing is asked either.
bool still_what_was_read(input_file file, std::optional<std::uint64_t> opened,
                         const file_bytes& bytes, heap_array<char>& piece) noexcept
{
    const std::optional<std::uint64_t> now = regular_file_length(file);
    if (!opened || !now) return true;
    const std::uint64_t read = bytes.size;
    if (*now < *opened) return false;
    if (*now < read) return *now == 0;
    if (read < *opened) return *now == *opened;
    const std::size_t first = std::min(bytes.size, piece.capacity);
    if (first == 0) return true;
    const std::optional<std::size_t> again = read_input_start(file, piece.data.get(), first);
    return again && *again == first && std::memcmp(piece.data.get(), bytes.data.get(), first) == 0;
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

    const std::optional<std::uint64_t> length = regular_file_length(*file);
    const std::optional<std::size_t> capacity = first_capacity(length);
    file_bytes bytes;
    heap_array<char> piece;
    bool complete = capacity && grow_within_budget(bytes, *capacity, budget) &&
                    set_capacity(piece, read_piece_bytes);
    if (complete) {
        advise_huge_pages(bytes.data.get(), bytes.capacity);
        complete = read_to_end(*file, bytes, piece, budget) &&
                   still_what_was_read(*file, length, bytes, piece);
    }
    close_input(*file);
    // The reads always leave room for the padding; should they ever not, the
    // load fails here rather than write the padding past the buffer.
    if (!complete || bytes.capacity - bytes.size < text_padding) return std::nullopt;
    std::memset(bytes.data.get() + bytes.size, 0, text_padding);
    return bytes;
}
