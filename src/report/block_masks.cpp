// The kernels of block_masks.h, and the list of those this processor runs.
//
// Each vector kernel compares a block with the three bytes and with the
// format's whitespace, and packs the comparisons into bits: SSE2 with one
// movemask per 16 bytes, NEON by weighting each byte with its bit and adding
// neighbours pairwise until 64 bytes become 8. Each is compiled only where
// the compiler is told that its unit is there, so a build for a processor
// without one has the portable kernel alone. No kernel here was measured to
// make the search faster than the quick path's own searches do
// (bench/README.md), AVX2 and AVX-512 ones included, which were left out for
// that reason: the search takes none, and the kernels serve the tests, the
// fuzz target and the probe.
#include "report/block_masks.h"

#include <array>

#include "report/line_matcher.h"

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
        block_masks masks{0, 0, 0, 0};
        for (std::size_t i = 0; i < mask_block_size; ++i) {
            masks.feeds |= static_cast<std::uint64_t>(bytes[i] == '\n') << i;
            masks.quotes |= static_cast<std::uint64_t>(bytes[i] == '"') << i;
            masks.closes |= static_cast<std::uint64_t>(bytes[i] == ']') << i;
            masks.spaces |= static_cast<std::uint64_t>(is_line_space(bytes[i])) << i;
        }
        out[block] = masks;
    }
}

#if defined(LOGREPORT_SSE2_KERNEL)

// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the intrinsics' own types
void fill_sse2(const char* blocks, std::size_t count, block_masks* out) noexcept
{
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i close = _mm_set1_epi8(']');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i before_tab = _mm_set1_epi8('\t' - 1);
    const __m128i after_return = _mm_set1_epi8('\r' + 1);
    for (std::size_t block = 0; block < count; ++block) {
        const char* bytes = blocks + block * mask_block_size;
        block_masks masks{0, 0, 0, 0};
        for (std::size_t part = 0; part < 4; ++part) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
            // Tab to carriage return, compared as signed bytes: 128 to 255
            // are below zero, so they are not in the range either.
            const __m128i control =
                _mm_and_si128(_mm_cmpgt_epi8(x, before_tab), _mm_cmplt_epi8(x, after_return));
            const __m128i spaces = _mm_or_si128(control, _mm_cmpeq_epi8(x, space));
            const std::size_t shift = 16 * part;
            masks.feeds |= std::uint64_t{static_cast<std::uint16_t>(
                               _mm_movemask_epi8(_mm_cmpeq_epi8(x, feed)))}
                           << shift;
            masks.quotes |= std::uint64_t{static_cast<std::uint16_t>(
                                _mm_movemask_epi8(_mm_cmpeq_epi8(x, quote)))}
                            << shift;
            masks.closes |= std::uint64_t{static_cast<std::uint16_t>(
                                _mm_movemask_epi8(_mm_cmpeq_epi8(x, close)))}
                            << shift;
            masks.spaces |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(spaces))}
                            << shift;
        }
        out[block] = masks;
    }
}
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)

#endif

#if defined(LOGREPORT_NEON_KERNEL)

// The 64 bits of `hits`, four vectors of 0 or 0xff per byte: byte i of each
// 16 gets weight 1 << (i % 8), and three rounds of pairwise sums leave byte
// k of the result holding the bits of bytes 8k to 8k+7.
std::uint64_t neon_bits(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d) noexcept
{
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t sum = vpaddq_u8(vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights)),
                               vpaddq_u8(vandq_u8(c, weights), vandq_u8(d, weights)));
    sum = vpaddq_u8(sum, sum);
    return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
}

uint8x16_t neon_spaces(uint8x16_t x) noexcept
{
    return vorrq_u8(vceqq_u8(x, vdupq_n_u8(' ')),
                    vcleq_u8(vsubq_u8(x, vdupq_n_u8('\t')), vdupq_n_u8(4)));
}

void fill_neon(const char* blocks, std::size_t count, block_masks* out) noexcept
{
    const uint8x16_t feed = vdupq_n_u8('\n');
    const uint8x16_t quote = vdupq_n_u8('"');
    const uint8x16_t close = vdupq_n_u8(']');
    for (std::size_t block = 0; block < count; ++block) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the intrinsic's own type
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(blocks + block * mask_block_size);
        const uint8x16_t a = vld1q_u8(bytes);
        const uint8x16_t b = vld1q_u8(bytes + 16);
        const uint8x16_t c = vld1q_u8(bytes + 32);
        const uint8x16_t d = vld1q_u8(bytes + 48);
        out[block] = {
            neon_bits(vceqq_u8(a, feed), vceqq_u8(b, feed), vceqq_u8(c, feed), vceqq_u8(d, feed)),
            neon_bits(vceqq_u8(a, quote), vceqq_u8(b, quote), vceqq_u8(c, quote),
                      vceqq_u8(d, quote)),
            neon_bits(vceqq_u8(a, close), vceqq_u8(b, close), vceqq_u8(c, close),
                      vceqq_u8(d, close)),
            neon_bits(neon_spaces(a), neon_spaces(b), neon_spaces(c), neon_spaces(d)),
        };
    }
}

#endif

// Every kernel here, the fastest first.
struct kernel_list {
    std::array<mask_kernel, 3> kernels{};
    std::size_t count = 0;
};

kernel_list list_kernels() noexcept
{
    kernel_list list;
    auto add = [&list](mask_kernel kernel) { list.kernels.at(list.count++) = kernel; };
#if defined(LOGREPORT_SSE2_KERNEL)
    add({"sse2", fill_sse2});
#endif
#if defined(LOGREPORT_NEON_KERNEL)
    add({"neon", fill_neon});
#endif
    add({"portable", fill_portable});
    return list;
}

const kernel_list& kernels() noexcept
{
    static const kernel_list list = list_kernels();
    return list;
}

} // namespace

std::span<const mask_kernel> available_mask_kernels() noexcept
{
    return {kernels().kernels.data(), kernels().count};
}
