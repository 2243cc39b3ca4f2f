// The kernels of block_masks.h, and the choice among them.
//
// Each vector kernel compares a block with the three bytes and packs the
// comparisons into bits, 16 bytes at a time: SSE2 with one movemask per 16
// bytes, NEON by weighting each byte with its bit and adding neighbours
// pairwise until 64 bytes become 8. They are compiled only where the
// compiler is told that the unit is there, so a build for a processor
// without one has the portable kernel alone.
#include "block_masks.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#define LOGREPORT_SSE2_KERNEL 1
#endif

#if defined(__aarch64__) && defined(__ARM_NEON) && defined(__BYTE_ORDER__) &&                      \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <arm_neon.h>
#define LOGREPORT_NEON_KERNEL 1
#endif

namespace {

void fill_portable(const char* blocks, std::size_t count, block_masks* out) noexcept
{
    for (std::size_t block = 0; block < count; ++block) {
        const char* bytes = blocks + block * mask_block_size;
        block_masks masks{0, 0, 0};
        for (std::size_t i = 0; i < mask_block_size; ++i) {
            masks.feeds |= std::uint64_t{bytes[i] == '\n'} << i;
            masks.quotes |= std::uint64_t{bytes[i] == '"'} << i;
            masks.closes |= std::uint64_t{bytes[i] == ']'} << i;
        }
        out[block] = masks;
    }
}

#if defined(LOGREPORT_SSE2_KERNEL)

// The bits of the bytes of `block`, its four parts, that equal `byte`.
struct sse2_block {
    __m128i a;
    __m128i b;
    __m128i c;
    __m128i d;
};

std::uint64_t sse2_part_bits(__m128i part, __m128i wanted) noexcept
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(part, wanted)));
}

std::uint64_t sse2_bits(const sse2_block& block, char byte) noexcept
{
    const __m128i wanted = _mm_set1_epi8(byte);
    return sse2_part_bits(block.a, wanted) | sse2_part_bits(block.b, wanted) << 16 |
           sse2_part_bits(block.c, wanted) << 32 | sse2_part_bits(block.d, wanted) << 48;
}

// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the intrinsics' own types
void fill_sse2(const char* blocks, std::size_t count, block_masks* out) noexcept
{
    for (std::size_t block = 0; block < count; ++block) {
        const char* bytes = blocks + block * mask_block_size;
        const sse2_block parts{_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 32)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 48))};
        out[block] = {sse2_bits(parts, '\n'), sse2_bits(parts, '"'), sse2_bits(parts, ']')};
    }
}
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)

#endif

#if defined(LOGREPORT_NEON_KERNEL)

std::uint64_t neon_bits(const uint8x16x4_t& parts, std::uint8_t byte) noexcept
{
    // Byte i of each 16 gets weight 1 << (i % 8); three rounds of pairwise
    // sums then leave byte k of the result holding the bits of bytes 8k to 8k+7.
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t wanted = vdupq_n_u8(byte);
    const uint8x16_t a = vandq_u8(vceqq_u8(parts.val[0], wanted), weights);
    const uint8x16_t b = vandq_u8(vceqq_u8(parts.val[1], wanted), weights);
    const uint8x16_t c = vandq_u8(vceqq_u8(parts.val[2], wanted), weights);
    const uint8x16_t d = vandq_u8(vceqq_u8(parts.val[3], wanted), weights);
    uint8x16_t sum = vpaddq_u8(vpaddq_u8(a, b), vpaddq_u8(c, d));
    sum = vpaddq_u8(sum, sum);
    return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
}

void fill_neon(const char* blocks, std::size_t count, block_masks* out) noexcept
{
    for (std::size_t block = 0; block < count; ++block) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the intrinsic's own type
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(blocks + block * mask_block_size);
        const uint8x16x4_t parts{
            {vld1q_u8(bytes), vld1q_u8(bytes + 16), vld1q_u8(bytes + 32), vld1q_u8(bytes + 48)}};
        out[block] = {neon_bits(parts, '\n'), neon_bits(parts, '"'), neon_bits(parts, ']')};
    }
}

#endif

constexpr std::array kernels
{
#if defined(LOGREPORT_SSE2_KERNEL)
    mask_kernel{"sse2", fill_sse2},
#endif
#if defined(LOGREPORT_NEON_KERNEL)
        mask_kernel{"neon", fill_neon},
#endif
        mask_kernel{"portable", fill_portable},
};

} // namespace

std::span<const mask_kernel> available_mask_kernels() noexcept
{
    return kernels;
}

const mask_kernel* search_mask_kernel() noexcept
{
    return kernels.size() > 1 ? kernels.data() : nullptr;
}
