// What the loading tests on every system share: the bytes a load gave, and
// numbered lines whose every byte shows where it belongs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "memory/log_file.h"

inline std::string_view content(const file_bytes& file)
{
    return {file.data.get(), file.size};
}

// `size` bytes of lines ending in CR LF, each numbered by its offset, so that
// a byte out of place shows.
inline std::string numbered_lines(std::size_t size)
{
    std::string text;
    while (text.size() < size) text += "line " + std::to_string(text.size()) + " of the log\r\n";
    text.resize(size);
    return text;
}
