// Loading a whole file into memory.
//
// The file is read to its end with plain `read` calls into one buffer that is
// never zeroed first: sized from the file's length when it has one, grown by
// doubling when it does not (a pipe, a FIFO, a character device). Failure to
// open, to read to the end or to find the memory is one outcome, an empty
// result: the caller reports them all alike.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

struct free_bytes {
    void operator()(char* bytes) const noexcept { std::free(bytes); }
};

struct file_bytes {
    std::unique_ptr<char, free_bytes> data;
    std::size_t size = 0;

    std::string_view text() const noexcept { return {data.get(), size}; }
};

// The whole content of the file at `path`, or nothing when it cannot be read.
std::optional<file_bytes> load_file(const char* path);
