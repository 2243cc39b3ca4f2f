// Short forward searches that the quick path of the search makes in the
// text itself: the next byte `c` or line feed, and the next whitespace byte.
//
// Each takes 16 bytes a step with the processor's vector unit where the
// build has one (SSE2 on x86-64, NEON on little-endian aarch64), and a byte
// at a time elsewhere and for the last bytes of the text, so no search reads
// past its end. A call is inline: its fields are short, and the call of a
// library search costs more than the search of most of them.
#pragma once

#include "line_matcher.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define LOGREPORT_SSE2_SEARCH 1
#elif defined(__aarch64__) && defined(__ARM_NEON) && defined(__BYTE_ORDER__) &&                    \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <arm_neon.h>
#define LOGREPORT_NEON_SEARCH 1
#endif

#include <bit>
#include <cstdint>

inline constexpr std::ptrdiff_t search_step = 16;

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

// The first `c` or line feed in [p, end), or `end`.
inline const char* find_byte_or_feed(const char* p, const char* end, char c) noexcept
{
#if defined(LOGREPORT_SSE2_SEARCH) || defined(LOGREPORT_NEON_SEARCH)
    for (; end - p >= search_step; p += search_step) {
        const auto bits = byte_or_feed_bits(p, c);
        if (bits != 0) return p + first_bit(bits);
    }
#endif
    while (p != end && *p != c && *p != '\n') ++p;
    return p;
}

// The first whitespace byte in [p, end), or `end`.
inline const char* find_token_end(const char* p, const char* end) noexcept
{
#if defined(LOGREPORT_SSE2_SEARCH) || defined(LOGREPORT_NEON_SEARCH)
    for (; end - p >= search_step; p += search_step) {
        const auto bits = space_bits(p);
        if (bits != 0) return p + first_bit(bits);
    }
#endif
    while (p != end && !is_line_space(*p)) ++p;
    return p;
}
