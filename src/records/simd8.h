// The vector unit of the searches, picked once for the build: SSE2 on
// x86-64, NEON on little-endian aarch64, and elsewhere a word of eight bytes
// whose bytes are tested in place (big-endian s390x and 32-bit x86 take it).
// A file compiled for AVX2 with BMI1 and BMI2 (usual_line_avx2.cpp) gets
// chunks of 32 bytes instead, and the processor's support for them is asked
// here, once a run, before that file's code is taken.
//
// Every inline function of the vector code sits in an inline namespace named
// by LOGREPORT_SIMD_VARIANT (records/vector_variant.h): a file built for
// another unit defines it first, so its copies of these functions are other
// functions to the linker, which cannot pick a wider unit's copy for the
// code built for every processor of the family.
//
// Every search is written once against these few operations: load a chunk
// of `width` bytes, flag the bytes equal to one byte or within a range of
// ASCII bytes, join flags, turn them into a bit mask in memory order, and
// find the first flagged byte; and, for the printer, a hint to fetch a line
// of memory ahead. This is the one file of the tool that names a processor,
// a vector unit or a compiler's builtins.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "records/vector_variant.h"

#if defined(__AVX2__) && defined(__BMI__) && defined(__BMI2__)
#include <immintrin.h>
#define LOGREPORT_SIMD8_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#elif defined(_M_X64)
#include <xmmintrin.h> // the cache hint of a compiler without GNU C's builtins
#elif defined(__aarch64__) && defined(__ARM_NEON) && defined(__BYTE_ORDER__) &&                    \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <arm_neon.h>
#define LOGREPORT_SIMD8_NEON 1
#endif

namespace simd8 {
inline namespace LOGREPORT_SIMD_VARIANT {

// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the intrinsics' own types
#if defined(LOGREPORT_SIMD8_AVX2)

inline constexpr std::ptrdiff_t width = 32;

struct chunk {
    __m256i v;
};
struct flags {
    __m256i v;
};
using mask = std::uint32_t;

inline chunk load(const char* p) noexcept
{
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
}

inline flags equal(chunk c, char byte) noexcept
{
    return {_mm256_cmpeq_epi8(c.v, _mm256_set1_epi8(byte))};
}

// As SSE2's: signed bytes, so those of 128 and above are below `low`.
inline flags within(chunk c, char low, char high) noexcept
{
    return {
        _mm256_and_si256(_mm256_cmpgt_epi8(c.v, _mm256_set1_epi8(static_cast<char>(low - 1))),
                         _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(high + 1)), c.v))};
}

inline flags operator|(flags a, flags b) noexcept
{
    return {_mm256_or_si256(a.v, b.v)};
}

inline mask mask_of(flags f) noexcept
{
    return static_cast<mask>(_mm256_movemask_epi8(f.v));
}

inline mask mask_of_others(flags f) noexcept
{
    return ~mask_of(f);
}

inline std::ptrdiff_t first(mask m) noexcept
{
    return std::countr_zero(m);
}

// One bit a byte for a block of two chunks, the first byte's the lowest.
inline std::uint64_t block_bits(flags a, flags b) noexcept
{
    return std::uint64_t{mask_of(a)} | std::uint64_t{mask_of(b)} << 32;
}

#elif defined(__SSE2__)

inline constexpr std::ptrdiff_t width = 16;

struct chunk {
    __m128i v;
};
// A byte of 0xFF where the test holds, 0 elsewhere.
struct flags {
    __m128i v;
};
// One bit a byte, the first byte's the lowest.
using mask = std::uint32_t;

inline chunk load(const char* p) noexcept
{
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
}

inline flags equal(chunk c, char byte) noexcept
{
    return {_mm_cmpeq_epi8(c.v, _mm_set1_epi8(byte))};
}

// `low` <= byte <= `high`, both ASCII below 0x7F: as signed bytes, those of
// 128 and above are negative and so below `low`.
inline flags within(chunk c, char low, char high) noexcept
{
    return {_mm_and_si128(_mm_cmpgt_epi8(c.v, _mm_set1_epi8(static_cast<char>(low - 1))),
                          _mm_cmplt_epi8(c.v, _mm_set1_epi8(static_cast<char>(high + 1))))};
}

inline flags operator|(flags a, flags b) noexcept
{
    return {_mm_or_si128(a.v, b.v)};
}

inline mask mask_of(flags f) noexcept
{
    return static_cast<mask>(_mm_movemask_epi8(f.v));
}

// The mask of the bytes that `f` does not flag.
inline mask mask_of_others(flags f) noexcept
{
    return mask_of(f) ^ static_cast<mask>(0xFFFF);
}

// The offset of the first flagged byte of a mask that is not 0.
inline std::ptrdiff_t first(mask m) noexcept
{
    return std::countr_zero(m);
}

// One bit a byte for a block of four chunks, the first byte's the lowest.
inline std::uint64_t block_bits(flags a, flags b, flags c, flags d) noexcept
{
    return std::uint64_t{mask_of(a)} | std::uint64_t{mask_of(b)} << 16 |
           std::uint64_t{mask_of(c)} << 32 | std::uint64_t{mask_of(d)} << 48;
}

#elif defined(LOGREPORT_SIMD8_NEON)

inline constexpr std::ptrdiff_t width = 16;

struct chunk {
    uint8x16_t v;
};
struct flags {
    uint8x16_t v;
};
// NEON has no movemask: narrowing each 16-bit lane by 4 bits leaves 4 bits
// a byte, 64 in all, in the bytes' order.
using mask = std::uint64_t;

inline chunk load(const char* p) noexcept
{
    return {vld1q_u8(reinterpret_cast<const std::uint8_t*>(p))};
}

inline flags equal(chunk c, char byte) noexcept
{
    return {vceqq_u8(c.v, vdupq_n_u8(static_cast<std::uint8_t>(byte)))};
}

// The byte less `low`, unsigned, at most `high` - `low`.
inline flags within(chunk c, char low, char high) noexcept
{
    return {vcleq_u8(vsubq_u8(c.v, vdupq_n_u8(static_cast<std::uint8_t>(low))),
                     vdupq_n_u8(static_cast<std::uint8_t>(high - low)))};
}

inline flags operator|(flags a, flags b) noexcept
{
    return {vorrq_u8(a.v, b.v)};
}

inline mask mask_of(flags f) noexcept
{
    const uint8x8_t narrowed = vshrn_n_u16(vreinterpretq_u16_u8(f.v), 4);
    return vget_lane_u64(vreinterpret_u64_u8(narrowed), 0);
}

inline mask mask_of_others(flags f) noexcept
{
    return ~mask_of(f);
}

inline std::ptrdiff_t first(mask m) noexcept
{
    return std::countr_zero(m) / 4;
}

// One bit a byte for a block of four chunks: each flag kept as its byte's bit
// of a weight 1 to 128, then pairwise sums, which cannot carry, fold the 64
// bytes into eight.
inline std::uint64_t block_bits(flags a, flags b, flags c, flags d) noexcept
{
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t ab = vpaddq_u8(vandq_u8(a.v, weights), vandq_u8(b.v, weights));
    const uint8x16_t cd = vpaddq_u8(vandq_u8(c.v, weights), vandq_u8(d.v, weights));
    const uint8x16_t abcd = vpaddq_u8(ab, cd);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(abcd, abcd)), 0);
}

#else

// A word's tests give the bytes that pass as the high bit of each byte. They
// add at most 0x7F to the low seven bits of a byte, so no sum carries into
// the next byte: every byte's flag is its own and exact, and the first one is
// found the same way on either byte order.
inline constexpr std::ptrdiff_t width = 8;

using word = std::uint64_t;
static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

struct chunk {
    word v;
};
struct flags {
    word v;
};
// The flags themselves: the high bit of each byte, in the word's byte order.
using mask = word;

constexpr word each_byte(unsigned char b) noexcept
{
    return word{0x0101010101010101} * b;
}

inline constexpr word high_bits = each_byte(0x80);
inline constexpr word low_bits = each_byte(0x7F);

inline chunk load(const char* p) noexcept
{
    chunk c{0};
    std::memcpy(&c.v, p, sizeof c.v);
    return c;
}

// A byte is `byte` where its bits and `byte`'s differ nowhere: its low seven
// bits of difference plus 0x7F leave the high bit clear only when they are 0.
inline flags equal(chunk c, char byte) noexcept
{
    const word differ = c.v ^ each_byte(static_cast<unsigned char>(byte));
    return {~(((differ & low_bits) + low_bits) | differ) & high_bits};
}

// For the low seven bits of each byte, the high bit is set where they are at
// least `n`, for `n` from 1 to 0x80; a byte of 128 and above never passes.
inline flags within(chunk c, char low, char high) noexcept
{
    const word low7 = c.v & low_bits;
    const auto at_least = [low7](int n) {
        return low7 + each_byte(static_cast<unsigned char>(0x80 - n));
    };
    const auto lo = static_cast<unsigned char>(low);
    const auto hi = static_cast<unsigned char>(high);
    return {at_least(lo) & ~at_least(hi + 1) & ~c.v & high_bits};
}

inline flags operator|(flags a, flags b) noexcept
{
    return {a.v | b.v};
}

inline mask mask_of(flags f) noexcept
{
    return f.v;
}

inline mask mask_of_others(flags f) noexcept
{
    return ~f.v & high_bits;
}

inline std::ptrdiff_t first(mask m) noexcept
{
    if constexpr (std::endian::native == std::endian::little) {
        return std::countr_zero(m) / 8;
    } else {
        return std::countl_zero(m) / 8;
    }
}

// The eight flags of a word as eight bits, the first byte's the lowest: one
// product moves each byte's flag to bit 56 plus the byte's place in memory,
// and no two of its partial products meet, so nothing carries.
inline std::uint64_t byte_bits(flags f) noexcept
{
    const word at_low = f.v >> 7;
    constexpr word gather =
        std::endian::native == std::endian::little ? 0x0102040810204080 : 0x8040201008040201;
    return (at_low * gather) >> 56;
}

#endif
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)

// A block of bytes tested at once, as one 64-bit mask, bit i for byte i.
inline constexpr std::ptrdiff_t block_size = 64;

// The bytes of the block at `p` that `test` (a chunk's flags) flags.
template <class Test>
[[gnu::always_inline]] inline std::uint64_t block_mask(const char* p, Test test) noexcept
{
    if constexpr (width == 32) {
        return block_bits(test(load(p)), test(load(p + 32)));
    } else if constexpr (width == 16) {
        return block_bits(test(load(p)), test(load(p + 16)), test(load(p + 32)),
                          test(load(p + 48)));
    } else {
        std::uint64_t bits = 0;
        for (std::ptrdiff_t at = 0; at < block_size; at += width) {
            bits |= byte_bits(test(load(p + at))) << static_cast<unsigned>(at);
        }
        return bits;
    }
}

// Asks for the memory at `p` to be brought into the cache, for a read soon;
// only a hint, and nothing where the compiler has none.
inline void prefetch(const char* p) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#elif defined(_M_X64)
    _mm_prefetch(p, _MM_HINT_T0);
#else
    static_cast<void>(p);
#endif
}

// True where the processor, and the system, run the code built for AVX2
// with BMI1 and BMI2; false where this compiler cannot ask or the build has
// no such code.
inline bool runs_avx2() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

} // namespace LOGREPORT_SIMD_VARIANT
} // namespace simd8
