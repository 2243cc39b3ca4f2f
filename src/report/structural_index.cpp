// Filling the window of structural_index.h.
#include "report/structural_index.h"

#include <algorithm>
#include <cstring>

structural_index make_structural_index(std::string_view text, const mask_kernel& kernel) noexcept
{
    structural_index index;
    index.text = text.data();
    index.size = text.size();
    index.fill = kernel.fill;
    index.window = text.data();
    return index;
}

void load_index_window(structural_index& index, std::size_t block) noexcept
{
    const std::size_t blocks = (index.size + mask_block_size - 1) / mask_block_size;
    const std::size_t whole = index.size / mask_block_size;
    index.first = block;
    index.count = std::min(index_window_blocks, blocks - block);
    index.window = index.text + block * mask_block_size;
    index.pair_offsets = (index.count - 1) * mask_block_size;
    const std::size_t direct = std::min(index.count, whole - std::min(whole, block));
    if (direct != 0) index.fill(index.text + block * mask_block_size, direct, index.masks.data());
    if (direct < index.count) {
        // The text's last block, short of a whole one.
        std::array<char, mask_block_size> last{};
        const std::size_t from = whole * mask_block_size;
        std::memcpy(last.data(), index.text + from, index.size - from);
        index.fill(last.data(), 1, &index.masks[direct]);
    }
}
