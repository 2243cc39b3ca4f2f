// Reading a file: the platform's part.
//
// Five calls are all that loading a log needs of the system: open a path for
// reading, tell a regular file's length, read some bytes, read a regular
// file's first bytes again, close. Each platform implements them in a file
// of its own (POSIX descriptors, Win32 handles); what is read, how the
// buffer grows and what the lengths and bytes asked again mean is decided
// above them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct input_file {
    std::intptr_t handle; // a descriptor or a handle, as the platform has it
};

// Opens `path`, given as the user typed it (WTF-8 on Windows), for reading.
std::optional<input_file> open_input(const char* path) noexcept;

// The length of a regular file as it stands now; nothing for a pipe, a
// device or anything else whose length is not known in advance.
std::optional<std::uint64_t> regular_file_length(input_file file) noexcept;

// Reads up to `size` bytes into `into`: how many were read, 0 at the end,
// nothing on a read error. An interrupted read is tried again.
std::optional<std::size_t> read_input(input_file file, char* into, std::size_t size) noexcept;

// Reads up to `size` bytes of a regular file from its start, wherever the
// reads of `read_input` stand: how many were read (fewer only at the file's
// end), nothing on a read error.
std::optional<std::size_t> read_input_start(input_file file, char* into, std::size_t size) noexcept;

void close_input(input_file file) noexcept;
