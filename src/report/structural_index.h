// Where the line feeds, quotes, closing brackets and whitespace of a text
// are, read from the masks of block_masks.h instead of searched for byte by
// byte.
//
// The index holds the masks of a window of consecutive blocks of the text,
// filled by one kernel call when a search reaches a block outside it, so the
// forward sweep of the line cutter and the matcher fills each block once and
// a search costs a few bit operations. The window is small and fixed, so the
// index takes no memory that grows with the text. Blocks are counted from
// the text's first byte; the last, partial block is copied into a zeroed one
// first, so no kernel reads past the text, and no mask has a bit past it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/block_masks.h"

inline constexpr std::size_t index_window_blocks = 32;

struct structural_index {
    const char* text = nullptr;
    std::size_t size = 0;
    mask_fill fill = nullptr;
    std::size_t first = 0;        // the block that `masks[0]` is of
    std::size_t count = 0;        // how many blocks the window holds
    const char* window = nullptr; // the first byte of block `first`
    // Offsets from `window` at which a block and the next are both held.
    std::size_t pair_offsets = 0;
    std::array<block_masks, index_window_blocks> masks{};
};

// An index of `text`, which must outlive it, filled by `kernel`.
structural_index make_structural_index(std::string_view text, const mask_kernel& kernel) noexcept;

// Refills the window with the masks of the blocks from `block` on.
void load_index_window(structural_index& index, std::size_t block) noexcept;

// The masks of `block`, a block of the indexed text.
inline const block_masks& indexed_block(structural_index& index, std::size_t block) noexcept
{
    if (block - index.first >= index.count) load_index_window(index, block);
    return index.masks[block - index.first];
}

// The search of `next_indexed` that reaches beyond the window's pairs.
template <std::uint64_t block_masks::*Kind>
const char* next_indexed_far(structural_index& index, const char* from, const char* limit) noexcept
{
    if (from >= limit) return limit;
    const auto offset = static_cast<std::size_t>(from - index.text);
    const auto limit_offset = static_cast<std::size_t>(limit - index.text);
    const std::size_t start = offset / mask_block_size;
    std::size_t block = start;
    std::uint64_t wanted = ~std::uint64_t{0} << (offset % mask_block_size);
    for (;;) {
        // Unsigned, so a block before the window is outside it too. A search
        // that runs past the window keeps the blocks from its start when they
        // fit, since the searches after it start near there again.
        if (block - index.first >= index.count) {
            load_index_window(index, block - start < index_window_blocks / 2 ? start : block);
        }
        const std::uint64_t hits = index.masks[block - index.first].*Kind & wanted;
        if (hits != 0) {
            const std::size_t hit =
                block * mask_block_size + static_cast<std::size_t>(std::countr_zero(hits));
            return hit < limit_offset ? index.text + hit : limit;
        }
        ++block;
        if (block * mask_block_size >= limit_offset) return limit;
        wanted = ~std::uint64_t{0};
    }
}

// The first byte of the kind that `Kind` picks in [from, limit), or `limit`
// when there is none; both lie in the indexed text. Most searches end in
// their own block or the next, both held in the window: that path reads the
// two masks and nothing else.
template <std::uint64_t block_masks::*Kind>
const char* next_indexed(structural_index& index, const char* from, const char* limit) noexcept
{
    // Unsigned, so a position before the window fails the test too.
    const auto offset = static_cast<std::size_t>(from - index.window);
    if (offset < index.pair_offsets) {
        const std::size_t block = offset / mask_block_size;
        const std::uint64_t near = index.masks[block].*Kind >> (offset % mask_block_size);
        const char* hit = nullptr;
        if (near != 0) {
            hit = from + std::countr_zero(near);
        } else {
            const std::uint64_t next = index.masks[block + 1].*Kind;
            if (next == 0) return next_indexed_far<Kind>(index, from, limit);
            hit = index.window + (block + 1) * mask_block_size + std::countr_zero(next);
        }
        return hit < limit ? hit : limit;
    }
    return next_indexed_far<Kind>(index, from, limit);
}
