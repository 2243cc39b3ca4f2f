// Reading a file: the platform's part.
//
// Six calls are all that loading a log needs of the system: open a path for
// reading, tell a regular file's length, tell whether that length tells its
// content, read some bytes, read a regular file's bytes again at an offset,
// close. Each platform implements them in files of its own (POSIX
// descriptors, Win32 handles, and on Linux the kind of file system); what is
// read, how the buffer grows and what the lengths and bytes asked again mean
// is decided above them.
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

// Whether the length of the regular file `file` tells what it holds, as that
// of a file on a disk does. The files of the kernel's own file systems (on
// Linux, /proc and /sys and those mounted under them) tell a length that
// says nothing of their content (0, or a page), and they may hold new bytes
// at each read; this is false for them alone, as the system names their
// file system, and true where a system has none or cannot say.
bool length_tells_content(input_file file) noexcept;

// Reads up to `size` bytes into `into`: how many were read, 0 at the end,
// nothing on a read error. An interrupted read is tried again.
std::optional<std::size_t> read_input(input_file file, char* into, std::size_t size) noexcept;

// Reads up to `size` bytes of a regular file from `offset` on, wherever the
// reads of `read_input` stand: how many were read (fewer only at the file's
// end), nothing on a read error. It may move where a next `read_input` would
// start (Windows moves it), so it comes after the last of them.
std::optional<std::size_t> read_input_at(input_file file, std::uint64_t offset, char* into,
                                         std::size_t size) noexcept;

void close_input(input_file file) noexcept;
