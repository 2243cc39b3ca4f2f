// The bytes that the line format turns on, found 64 at a time.
//
// A kernel takes whole blocks of 64 bytes and gives, for each block, one bit
// mask per kind of byte: bit i is set when byte i of the block is a line
// feed, a double quote, a closing square bracket, or whitespace as the
// format has it (space, and tab to carriage return). Bit order is the bytes'
// order whatever the machine's byte order, so every kernel gives the same
// masks for the same bytes. There is one kernel per kind of vector unit (SSE2
// on x86-64, NEON on little-endian aarch64) and a portable one that every
// processor runs; the tests and the fuzz target hold each one this machine
// has against the definition and the scalar matcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::size_t mask_block_size = 64;

struct block_masks {
    std::uint64_t feeds;
    std::uint64_t quotes;
    std::uint64_t closes; // ']'
    std::uint64_t spaces; // ' ', '\t', '\n', '\v', '\f', '\r'
};

// Fills `out[0]` to `out[count - 1]` with the masks of the `count` blocks
// that start at `blocks`; all `count * mask_block_size` bytes are read.
using mask_fill = void (*)(const char* blocks, std::size_t count, block_masks* out) noexcept;

struct mask_kernel {
    std::string_view name;
    mask_fill fill;
};

// Every kernel that this build has and this processor runs, the portable one
// last.
std::span<const mask_kernel> available_mask_kernels() noexcept;
