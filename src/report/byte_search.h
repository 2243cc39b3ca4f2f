// Short forward searches of the matchers: the next byte `c` or line feed,
// the end of a token (its first whitespace byte) and the end of a run of
// digits.
//
// Fields are short, so each search is inline and steps through its bytes in
// wide pieces where it can: the byte-or-feed search 16 a step with the vector
// unit where the build has one (SSE2 on x86-64, NEON on little-endian
// aarch64), else byte by byte; the token search 16 with the vector unit,
// else eight as one word; the digit run always eight as one word. The last
// few bytes before `end` go one by one, so no search reads past its end.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "report/line_matcher.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define LOGREPORT_SSE2_SEARCH 1
#elif defined(__aarch64__) && defined(__ARM_NEON) && defined(__BYTE_ORDER__) &&                    \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <arm_neon.h>
#define LOGREPORT_NEON_SEARCH 1
#endif

namespace byte_words {

// A word's test gives the bytes that pass it as the high bit of each byte.
// The tests add at most 0x7F to the low seven bits of a byte, so no sum
// carries into the next byte: every byte's flag is its own, exact, and the
// first flagged byte is found the same way on either byte order.
using word = std::uint64_t;

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

constexpr word each_byte(unsigned char b) noexcept
{
    return word{0x0101010101010101} * b;
}

inline constexpr word high_bits = each_byte(0x80);
inline constexpr word low_bits = each_byte(0x7F);

inline word load_word(const char* p) noexcept
{
    word w = 0;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// For the low seven bits of each byte (`low`, a word with its high bits
// clear), a word whose high bit of a byte is set where those bits are at
// least `n`, for `n` from 1 to 0x80; its other bits mean nothing.
constexpr word at_least(word low, unsigned char n) noexcept
{
    return low + each_byte(static_cast<unsigned char>(0x80 - n));
}

// The whitespace bytes of `w`, exactly those of `is_line_space`.
constexpr word space_flags(word w) noexcept
{
    const word low = w & low_bits;
    const word tab_to_return = at_least(low, '\t') & ~at_least(low, '\r' + 1);
    // Low bits that are a space's become 0, and only 0 plus 0x7F keeps the
    // high bit clear.
    const word space = ~((low ^ each_byte(' ')) + low_bits);
    return (tab_to_return | space) & ~w & high_bits;
}

// The bytes of `w` that are not digits.
constexpr word non_digit_flags(word w) noexcept
{
    const word low = w & low_bits;
    const word digits = at_least(low, '0') & ~at_least(low, '9' + 1) & ~w;
    return ~digits & high_bits;
}

// The offset in its word of the first byte, in memory order, that `flags`
// (not 0) flags.
inline int first_flagged(word flags) noexcept
{
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(flags) / 8;
    } else {
        return std::countl_zero(flags) / 8;
    }
}

} // namespace byte_words

namespace byte_vectors {

inline constexpr std::ptrdiff_t step = 16;

// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the intrinsics' own types
#if defined(LOGREPORT_SSE2_SEARCH)

inline unsigned byte_or_feed_bits(const char* p, char c) noexcept
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// Whitespace is a space, or tab to carriage return as signed bytes, which
// bytes of 128 and above are not.
inline unsigned space_bits(const char* p) noexcept
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('\t' - 1)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8('\r' + 1)));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), control);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

inline int first_bit(unsigned bits) noexcept
{
    return std::countr_zero(bits);
}

#elif defined(LOGREPORT_NEON_SEARCH)

// NEON has no movemask: narrowing each 16-bit lane by 4 bits leaves 4 bits
// a byte, 64 in all, in the bytes' order.
inline std::uint64_t nibble_bits(uint8x16_t hits) noexcept
{
    const uint8x8_t narrowed = vshrn_n_u16(vreinterpretq_u16_u8(hits), 4);
    return vget_lane_u64(vreinterpret_u64_u8(narrowed), 0);
}

inline std::uint64_t byte_or_feed_bits(const char* p, char c) noexcept
{
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
    const uint8x16_t hits = vorrq_u8(vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(c))),
                                     vceqq_u8(bytes, vdupq_n_u8('\n')));
    return nibble_bits(hits);
}

inline std::uint64_t space_bits(const char* p) noexcept
{
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
    // Tab to carriage return, 9 to 13: the byte less 9, unsigned, below 5.
    const uint8x16_t control = vcltq_u8(vsubq_u8(bytes, vdupq_n_u8('\t')), vdupq_n_u8(5));
    return nibble_bits(vorrq_u8(vceqq_u8(bytes, vdupq_n_u8(' ')), control));
}

inline int first_bit(std::uint64_t bits) noexcept
{
    return std::countr_zero(bits) / 4;
}

#endif
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)

} // namespace byte_vectors

// The first `c` or line feed in [p, end), or `end`.
inline const char* find_byte_or_feed(const char* p, const char* end, char c) noexcept
{
#if defined(LOGREPORT_SSE2_SEARCH) || defined(LOGREPORT_NEON_SEARCH)
    for (; end - p >= byte_vectors::step; p += byte_vectors::step) {
        const auto bits = byte_vectors::byte_or_feed_bits(p, c);
        if (bits != 0) return p + byte_vectors::first_bit(bits);
    }
#endif
    while (p != end && *p != c && *p != '\n') ++p;
    return p;
}

// The first whitespace byte in [p, end), or `end`.
inline const char* find_token_end(const char* p, const char* end) noexcept
{
#if defined(LOGREPORT_SSE2_SEARCH) || defined(LOGREPORT_NEON_SEARCH)
    for (; end - p >= byte_vectors::step; p += byte_vectors::step) {
        const auto bits = byte_vectors::space_bits(p);
        if (bits != 0) return p + byte_vectors::first_bit(bits);
    }
#else
    constexpr auto step = static_cast<std::ptrdiff_t>(sizeof(byte_words::word));
    for (; end - p >= step; p += step) {
        const byte_words::word flags = byte_words::space_flags(byte_words::load_word(p));
        if (flags != 0) return p + byte_words::first_flagged(flags);
    }
#endif
    while (p != end && !is_line_space(*p)) ++p;
    return p;
}

// The first byte in [p, end) that is not a digit, or `end`.
inline const char* past_digits(const char* p, const char* end) noexcept
{
    constexpr auto step = static_cast<std::ptrdiff_t>(sizeof(byte_words::word));
    for (; end - p >= step; p += step) {
        const byte_words::word flags = byte_words::non_digit_flags(byte_words::load_word(p));
        if (flags != 0) return p + byte_words::first_flagged(flags);
    }
    while (p != end && is_line_digit(*p)) ++p;
    return p;
}
