// A library the cli tests preload into the tool (Linux): it changes the log's
// length between two of the tool's reads, as a rotation or a writer would,
// without any timing.
//
// LOGREPORT_TEST_RESIZE names the file. Right after the second read of it
// returns, the file is cut to LOGREPORT_TEST_TRUNCATE bytes when that is
// set, then LOGREPORT_TEST_APPEND is added to its end when that is set, and
// then the content of the file LOGREPORT_TEST_APPEND_FILE names when that is
// set (a text too long for the environment). Right after the first read of
// it that gives 0 bytes, the tool's end of the file, the same is done with
// LOGREPORT_TEST_END_TRUNCATE, LOGREPORT_TEST_END_APPEND and
// LOGREPORT_TEST_END_APPEND_FILE. A read is of the file when its descriptor
// is the file's inode, whatever path opened it; other reads pass untouched,
// and so do reads at an offset (pread). The tool's own environment means
// nothing to it, so these names touch nothing else.
// The file defines `read` itself, which the C library's fortified inline one
// (in a hardened build) would clash with.
#undef _FORTIFY_SOURCE

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

int reads_of_the_file = 0;
bool end_seen = false;

bool is_the_file(int fd, const char* path) noexcept
{
    struct stat open_one {};
    struct stat named {};
    return ::fstat(fd, &open_one) == 0 && ::stat(path, &named) == 0 &&
           open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
}

void append(const char* path, const char* text, std::size_t size) noexcept
{
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 || ::write(fd, text, size) != static_cast<ssize_t>(size)) std::abort();
    ::close(fd);
}

// The changes the variables named with `prefix` ask for, in their order.
void resize(const char* path, const std::string& prefix) noexcept
{
    if (const char* length = std::getenv((prefix + "TRUNCATE").c_str())) {
        if (::truncate(path, static_cast<off_t>(std::strtoull(length, nullptr, 10))) != 0)
            std::abort();
    }
    if (const char* text = std::getenv((prefix + "APPEND").c_str())) {
        append(path, text, std::strlen(text));
    }
    if (const char* from = std::getenv((prefix + "APPEND_FILE").c_str())) {
        std::ifstream in(from, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        if (!in && !in.eof()) std::abort();
        append(path, text.data(), text.size());
    }
}

// After a read of `fd` that gave `got`.
void after_read(int fd, ssize_t got) noexcept
{
    const char* path = std::getenv("LOGREPORT_TEST_RESIZE");
    if (path == nullptr || got < 0 || !is_the_file(fd, path)) return;
    if (++reads_of_the_file == 2) resize(path, "LOGREPORT_TEST_");
    if (got == 0 && !end_seen) {
        end_seen = true;
        resize(path, "LOGREPORT_TEST_END_");
    }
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
