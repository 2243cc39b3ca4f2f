// The layout of a report's block, as one table: a row for each line, with
// its label and the field it shows. The printer, the bound of its fast path
// and the manual page's test all read the layout from here, so a field is
// added to the report by adding its row (and a way to get its value).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

// What a line of the block shows: the record's number, counted from 1, or
// one of the record's fields.
enum class block_field : std::uint8_t { number, ip, os, browser, status };

// A line of the block: `label`, the field's value, `after`, a line feed.
struct block_line {
    std::string_view label;
    block_field field;
    std::string_view after = {};
};

inline constexpr auto block_lines = std::to_array<block_line>({
    {"Entry #", block_field::number, ":"},
    {"  IP:      ", block_field::ip},
    {"  OS:      ", block_field::os},
    {"  Browser: ", block_field::browser},
    {"  Status:  ", block_field::status},
});

// What follows the last line of every block: an empty line.
inline constexpr std::string_view block_end = "\n";

// The most digits that a record's number can have.
inline constexpr std::size_t number_digits = std::numeric_limits<std::size_t>::digits10 + 1;

// The bytes of a block besides its number and its values.
inline constexpr std::size_t layout_bytes = [] {
    std::size_t bytes = block_end.size();
    for (const block_line& line : block_lines) bytes += line.label.size() + line.after.size() + 1;
    return bytes;
}();

// The values of a block's fields, as the printer shows them.
struct block_values {
    std::string_view ip;
    std::string_view os;
    std::string_view browser;
    std::string_view status;
};

// The value of `field` among `values`; the number is not among them.
constexpr std::string_view value_of(const block_values& values, block_field field) noexcept
{
    switch (field) {
    case block_field::ip:
        return values.ip;
    case block_field::os:
        return values.os;
    case block_field::browser:
        return values.browser;
    case block_field::status:
        return values.status;
    case block_field::number:
        break;
    }
    return {};
}
