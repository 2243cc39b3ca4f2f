#include "log_file.h"

#include "huge_pages.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t first_stream_capacity = std::size_t{1} << 16;
// How much a full buffer grows by at least, once it holds that much: a regular
// file that has grown since it was measured, or a large stream.
constexpr std::size_t growth_step = std::size_t{1} << 20;

// The length of a regular file as it stands, or nothing for any other kind.
std::optional<std::uint64_t> regular_file_length(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

// The capacity for a file of `length` bytes and the byte that shows its end,
// or nothing when no buffer of this system can hold them.
std::optional<std::size_t> capacity_for(std::uint64_t length)
{
    if (length >= std::numeric_limits<std::size_t>::max()) return std::nullopt;
    return static_cast<std::size_t>(length) + 1;
}

// The next capacity of a full buffer of `capacity` bytes read from `fd`.
std::optional<std::size_t> grown_capacity(int fd, std::size_t capacity)
{
    std::optional<std::uint64_t> length = regular_file_length(fd);
    const std::size_t step = std::min(capacity, growth_step);
    if (capacity > std::numeric_limits<std::size_t>::max() - step) return std::nullopt;
    if (!length) return capacity + step;
    std::optional<std::size_t> whole = capacity_for(*length);
    if (!whole) return std::nullopt;
    return std::max(capacity + step, *whole);
}

// Reads from `fd` until the end, appending to `file`. False on a read error or
// when the budget or the system's memory runs out.
bool read_to_end(int fd, file_bytes& file, memory_budget& budget)
{
    for (;;) {
        if (file.size == file.capacity) {
            std::optional<std::size_t> capacity = grown_capacity(fd, file.capacity);
            if (!capacity || !grow_within_budget(file, *capacity, budget)) return false;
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

std::optional<file_bytes> load_file(const char* path, memory_budget& budget)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;

    // One byte beyond the known length, so that the end shows without growing.
    std::optional<std::uint64_t> length = regular_file_length(fd);
    std::optional<std::size_t> capacity = length && *length > 0
                                              ? capacity_for(*length)
                                              : std::optional<std::size_t>(first_stream_capacity);

    file_bytes file;
    bool complete = capacity && grow_within_budget(file, *capacity, budget);
    if (complete) {
        advise_huge_pages(file.data.get(), file.capacity);
        complete = read_to_end(fd, file, budget);
    }
    ::close(fd);
    if (!complete) return std::nullopt;
    return file;
}
