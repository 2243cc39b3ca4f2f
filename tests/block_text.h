// Blocks of the report as documents show them, read back against the layout
// of src/report/report_layout.h: for the tests that hold the manual page, the
// READMEs and the fuzz seeds to the tool.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The lines of `text`, cut at each line feed; the last one may be empty.
std::vector<std::string_view> split(std::string_view text, char separator);

// Empty when the lines from `at` on are a block of the layout, each line
// after `indent`: a line for each row of `block_lines`, in order, each made
// of the row's label, a value and what the row puts after it, then an empty
// line, a roff request, a Markdown fence or the end; or a block's first
// lines and then a line "...", which leaves the rest out. The values of the rows that show a label
// must be labels of their rule list or its fallback. Otherwise what differs.
std::string block_difference(const std::vector<std::string_view>& lines, std::size_t at,
                             std::string_view indent = {});

// Empty when `text` shows a block and every line of it that begins with the
// first row's label begins a block of the layout (see `block_difference`);
// otherwise the first that does not, by its line number, and why.
std::string example_block_difference(std::string_view text, std::string_view indent = {});
