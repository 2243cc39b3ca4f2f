// Short forward searches of the matchers and the record: the next byte `c`
// or line feed, the end of a token (its first whitespace byte) and the end of
// a run of digits.
//
// They are built once for each vector unit (records/vector_variant.h).
// Fields are short, so each search is inline and steps through its bytes a
// chunk of the vector unit at a time (simd8.h). The text always has
// `text_padding` bytes past its end (memory/log_file.h), so every step reads
// a whole chunk, with no byte loop at the end. A search gives the first hit
// in [p, end), or else a position at or past `end`, which means none: a hit
// in the bytes after `end` (the rest of the text, or the padding) or `end`
// itself. It is not clamped to `end`, since a comparison with `end` after
// each search costs less than a clamp on the way into the next one.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "memory/log_file.h"
#include "records/simd8.h"
#include "records/vector_variant.h"

static_assert(simd8::width <= simd8::block_size &&
                  simd8::block_size <= static_cast<std::ptrdiff_t>(text_padding),
              "a chunk or a block read from before the text's end stays within its padding");

inline namespace LOGREPORT_SIMD_VARIANT {

// The first byte from `p` that `flag` marks in its chunk's mask, as said
// above.
template <class Flag>
inline const char* first_flagged(const char* p, const char* end, Flag flag) noexcept
{
    assert(p <= end);
    for (; p < end; p += simd8::width) {
        const simd8::mask m = flag(simd8::load(p));
        if (m != 0) return p + simd8::first(m);
    }
    return end;
}

// The first `c` or line feed.
inline const char* find_byte_or_feed(const char* p, const char* end, char c) noexcept
{
    return first_flagged(p, end, [c](simd8::chunk bytes) {
        return simd8::mask_of(simd8::equal(bytes, c) | simd8::equal(bytes, '\n'));
    });
}

// The first `c` or line feed, a block of the vector unit's chunks at a time: fewer steps, and
// so fewer ends of a loop to guess wrong, for a field often longer than two
// chunks, at the cost of reading up to a block past it.
[[gnu::always_inline]] inline const char*
find_byte_or_feed_in_blocks(const char* p, const char* end, char c) noexcept
{
    assert(p <= end);
    for (; p < end; p += simd8::block_size) {
        const std::uint64_t m = simd8::block_mask(p, [c](simd8::chunk bytes) {
            return simd8::equal(bytes, c) | simd8::equal(bytes, '\n');
        });
        if (m != 0) return p + std::countr_zero(m);
    }
    return end;
}

// The first line feed.
inline const char* find_feed(const char* p, const char* end) noexcept
{
    return first_flagged(
        p, end, [](simd8::chunk bytes) { return simd8::mask_of(simd8::equal(bytes, '\n')); });
}

// The first whitespace byte, exactly `is_line_space` (line_format.h): a
// space or tab to carriage return.
inline const char* find_token_end(const char* p, const char* end) noexcept
{
    return first_flagged(p, end, [](simd8::chunk bytes) {
        return simd8::mask_of(simd8::equal(bytes, ' ') | simd8::within(bytes, '\t', '\r'));
    });
}

// The first byte that is not a digit.
inline const char* past_digits(const char* p, const char* end) noexcept
{
    return first_flagged(p, end, [](simd8::chunk bytes) {
        return simd8::mask_of_others(simd8::within(bytes, '0', '9'));
    });
}

// The text from `begin` up to `end`, a position at or after it in the same
// text.
inline std::string_view text_between(const char* begin, const char* end) noexcept
{
    assert(begin <= end);
    return {begin, static_cast<std::size_t>(end - begin)};
}

} // namespace LOGREPORT_SIMD_VARIANT
