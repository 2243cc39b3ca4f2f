// Cutting text into lines.
//
// A line ends at a line feed, which is not part of it; nothing else ends a
// line, so a carriage return before the line feed stays in the line. A last
// line without a line feed still counts, and a line feed at the very end adds
// no empty line. Lines are views into the text, never copies. The line feeds
// are found by memchr, or read from the masks of an index of the text, which
// the matcher then reads its quotes and brackets from too.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "report/structural_index.h"

template <class Visit>
void for_each_line(std::string_view text, Visit&& visit)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* line_end = feed != nullptr ? static_cast<const char*>(feed) : end;
        visit(std::string_view(p, static_cast<std::size_t>(line_end - p)));
        p = line_end == end ? end : line_end + 1;
    }
}

// The same lines, of the text of `index`, cut where its masks have line
// feeds: the feeds of the block at hand are kept as bits, and each line end
// is the lowest of them, so a block is looked up once however many lines
// end in it.
template <class Visit>
void for_each_line(structural_index& index, Visit&& visit)
{
    const char* p = index.text;
    const char* const end = p + index.size;
    if (p == end) return;
    std::size_t block = 0;
    std::uint64_t feeds = indexed_block(index, 0).feeds;
    while (p != end) {
        const char* line_end = end;
        while (feeds == 0 && ++block * mask_block_size < index.size)
            feeds = indexed_block(index, block).feeds;
        if (feeds != 0) {
            line_end = index.text + block * mask_block_size + std::countr_zero(feeds);
            feeds &= feeds - 1;
        }
        visit(std::string_view(p, static_cast<std::size_t>(line_end - p)));
        p = line_end == end ? end : line_end + 1;
    }
}

// The number of lines that `for_each_line` visits in `text`.
inline std::size_t count_lines(std::string_view text)
{
    std::size_t lines = 0;
    for_each_line(text, [&lines](std::string_view) { ++lines; });
    return lines;
}
