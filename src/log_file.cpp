#include "log_file.h"

#include "huge_pages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t first_unsized_capacity = std::size_t{1} << 16;

// Reads from `fd` until the end, appending to `file`, whose buffer holds
// `capacity` bytes. False on a read error or when memory runs out.
bool read_to_end(int fd, file_bytes& file, std::size_t capacity)
{
    for (;;) {
        if (file.size == capacity) {
            std::size_t grown = capacity * 2;
            void* moved = std::realloc(file.data.get(), grown);
            if (moved == nullptr) return false;
            file.data.release();
            file.data.reset(static_cast<char*>(moved));
            capacity = grown;
        }
        ssize_t got = ::read(fd, file.data.get() + file.size, capacity - file.size);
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
    std::size_t capacity = first_unsized_capacity;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    }

    file_bytes file;
    file.data.reset(static_cast<char*>(std::malloc(capacity)));
    if (file.data != nullptr) advise_huge_pages(file.data.get(), capacity);
    bool complete = file.data != nullptr && read_to_end(fd, file, capacity);
    ::close(fd);
    if (!complete) return std::nullopt;
    return file;
}
