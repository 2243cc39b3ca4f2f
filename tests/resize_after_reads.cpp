// A library the cli tests preload into the tool (Linux): it changes the log's
// length between two of the tool's reads, as a rotation or a writer would,
// without any timing.
//
// LOGREPORT_TEST_RESIZE names the file; right after the second read of it
// returns, the file is cut to LOGREPORT_TEST_TRUNCATE bytes when that is
// set, and LOGREPORT_TEST_APPEND is added to its end when that is set. A
// read is of the file when its descriptor is the file's inode, whatever
// path opened it; other reads pass untouched. The tool's own environment
// means nothing to it, so these names touch nothing else.
// The file defines `read` itself, which the C library's fortified inline one
// (in a hardened build) would clash with.
#undef _FORTIFY_SOURCE

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

int reads_of_the_file = 0;

bool is_the_file(int fd, const char* path) noexcept
{
    struct stat open_one {};
    struct stat named {};
    return ::fstat(fd, &open_one) == 0 && ::stat(path, &named) == 0 &&
           open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
}

void resize(const char* path) noexcept
{
    if (const char* length = std::getenv("LOGREPORT_TEST_TRUNCATE")) {
        if (::truncate(path, static_cast<off_t>(std::strtoull(length, nullptr, 10))) != 0)
            std::abort();
    }
    if (const char* text = std::getenv("LOGREPORT_TEST_APPEND")) {
        const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
        const std::size_t size = std::strlen(text);
        if (fd < 0 || ::write(fd, text, size) != static_cast<ssize_t>(size)) std::abort();
        ::close(fd);
    }
}

// After a read of `fd` that gave `got`.
void after_read(int fd, ssize_t got) noexcept
{
    const char* path = std::getenv("LOGREPORT_TEST_RESIZE");
    if (path == nullptr || got < 0 || !is_the_file(fd, path)) return;
    if (++reads_of_the_file == 2) resize(path);
}

template <class Function>
Function next(const char* name) noexcept
{
    void* found = ::dlsym(RTLD_NEXT, name);
    if (found == nullptr) std::abort();
    return reinterpret_cast<Function>(found); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

} // namespace

extern "C" ssize_t read(int fd, void* into, std::size_t size)
{
    static const auto real = next<ssize_t (*)(int, void*, std::size_t)>("read");
    const ssize_t got = real(fd, into, size);
    after_read(fd, got);
    return got;
}

// What a fortified build calls where it knows the buffer's size.
extern "C" ssize_t __read_chk(int fd, void* into, std::size_t size, std::size_t room)
{
    static const auto real = next<ssize_t (*)(int, void*, std::size_t, std::size_t)>("__read_chk");
    const ssize_t got = real(fd, into, size, room);
    after_read(fd, got);
    return got;
}
