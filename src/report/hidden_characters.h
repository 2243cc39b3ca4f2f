// The characters that the path of the loading message never shows as they
// are on a terminal: the general categories Cc, Cf, Zl and Zp and every
// Default_Ignorable_Code_Point of Unicode 15.0.0, as ranges of code points,
// sorted and apart. Written by tools/make_hidden_characters from the
// Unicode data files; run it again rather than edit this file.
#pragma once

#include <array>
#include <cstdint>

// The version of Unicode that the table is made from.
inline constexpr const char* hidden_characters_unicode = "15.0.0";

struct code_point_range {
    std::uint32_t first;
    std::uint32_t last;
};

// clang-format off
inline constexpr auto hidden_characters = std::to_array<code_point_range>({
    {0x0000, 0x001F},
    {0x007F, 0x009F},
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x0600, 0x0605},
    {0x061C, 0x061C},
    {0x06DD, 0x06DD},
    {0x070F, 0x070F},
    {0x0890, 0x0891},
    {0x08E2, 0x08E2},
    {0x115F, 0x1160},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x200B, 0x200F},
    {0x2028, 0x202E},
    {0x2060, 0x206F},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFFB},
    {0x110BD, 0x110BD},
    {0x110CD, 0x110CD},
    {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
});
// clang-format on
