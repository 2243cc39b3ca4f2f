#include "log_file.h"

#include "huge_pages.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t first_stream_capacity = std::size_t{1} << 16;
// How much more room a regular file gets at least when it has grown.
constexpr std::size_t regular_file_step = std::size_t{1} << 20;

// The length of a regular file as it stands, or nothing for any other kind.
std::optional<std::size_t> regular_file_length(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return std::nullopt;
    return static_cast<std::size_t>(info.st_size);
}

// The next capacity of a full buffer of `capacity` bytes read from `fd`.
std::size_t grown_capacity(int fd, std::size_t capacity)
{
    std::optional<std::size_t> length = regular_file_length(fd);
    if (!length) return capacity * 2;
    return std::max(capacity + regular_file_step, *length + 1);
}

// Reads from `fd` until the end, appending to `file`. False on a read error or
// when memory runs out.
bool read_to_end(int fd, file_bytes& file)
{
    for (;;) {
        if (file.size == file.capacity && !set_capacity(file, grown_capacity(fd, file.capacity))) {
            return false;
        }
        ssize_t got = ::read(fd, file.data.get() + file.size, file.capacity - file.size);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        file.size += static_cast<std::size_t>(got);
    }
}

} // namespace

std::optional<file_bytes> load_file(const char* path)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;

    // One byte beyond the known length, so that the end shows without growing.
    std::optional<std::size_t> length = regular_file_length(fd);
    std::size_t capacity = length && *length > 0 ? *length + 1 : first_stream_capacity;

    file_bytes file;
    bool complete = set_capacity(file, capacity);
    if (complete) {
        advise_huge_pages(file.data.get(), file.capacity);
        complete = read_to_end(fd, file);
    }
    ::close(fd);
    if (!complete) return std::nullopt;
    return file;
}
