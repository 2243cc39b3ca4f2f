// Short forward searches of the matchers and the record: the next byte `c`
// or line feed, the end of a token (its first whitespace byte) and the end of
// a run of digits.
//
// Fields are short, so each search is inline and steps through its bytes a
// chunk of the vector unit at a time (simd8.h). The text always has
// `text_padding` bytes past its end (memory/log_file.h), so every step reads
// a whole chunk, with no byte loop at the end: a byte found at or past `end`
// is in the padding or in the text after the field's bounds, and counts as
// not found.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "memory/log_file.h"
#include "report/simd8.h"

static_assert(simd8::width <= static_cast<std::ptrdiff_t>(text_padding),
              "a chunk read from before the text's end stays within its padding");

// The first byte in [p, end) of a chunk's mask by `hits`, or `end`.
template <class Hits>
const char* first_hit(const char* p, const char* end, Hits hits) noexcept
{
    assert(p <= end);
    for (; p < end; p += simd8::width) {
        const simd8::mask m = hits(simd8::load(p));
        if (m != 0) return std::min(p + simd8::first(m), end);
    }
    return end;
}

// The first `c` or line feed in [p, end), or `end`.
inline const char* find_byte_or_feed(const char* p, const char* end, char c) noexcept
{
    return first_hit(p, end, [c](simd8::chunk bytes) {
        return simd8::mask_of(simd8::equal(bytes, c) | simd8::equal(bytes, '\n'));
    });
}

// The first line feed in [p, end), or `end`.
inline const char* find_feed(const char* p, const char* end) noexcept
{
    return first_hit(p, end,
                     [](simd8::chunk bytes) { return simd8::mask_of(simd8::equal(bytes, '\n')); });
}

// The first whitespace byte in [p, end), or `end`: exactly `is_line_space`
// (line_format.h), a space or tab to carriage return.
inline const char* find_token_end(const char* p, const char* end) noexcept
{
    return first_hit(p, end, [](simd8::chunk bytes) {
        return simd8::mask_of(simd8::equal(bytes, ' ') | simd8::within(bytes, '\t', '\r'));
    });
}

// The first byte in [p, end) that is not a digit, or `end`.
inline const char* past_digits(const char* p, const char* end) noexcept
{
    return first_hit(p, end, [](simd8::chunk bytes) {
        return simd8::mask_of_others(simd8::within(bytes, '0', '9'));
    });
}
