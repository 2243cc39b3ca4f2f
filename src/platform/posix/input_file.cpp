// Reading a file with POSIX descriptors.
#include "platform/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int descriptor(input_file file) noexcept
{
    return static_cast<int>(file.handle);
}

} // namespace

std::optional<input_file> open_input(const char* path) noexcept
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    return input_file{fd};
}

std::optional<std::uint64_t> regular_file_length(input_file file) noexcept
{
    struct stat info {};
    if (::fstat(descriptor(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::size_t> read_input(input_file file, char* into, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t got = ::read(descriptor(file), into, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::nullopt;
    }
}

std::optional<std::size_t> read_input_at(input_file file, std::uint64_t offset, char* into,
                                         std::size_t size) noexcept
{
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - size) {
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(descriptor(file), into + done, size - done, static_cast<off_t>(offset + done));
        if (got == 0) break;
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
    return done;
}

void close_input(input_file file) noexcept
{
    ::close(descriptor(file));
}
