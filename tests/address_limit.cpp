// address_limit BYTES PROGRAM [ARG...]: runs PROGRAM with its address space
// limited to BYTES (the soft RLIMIT_AS), as `ulimit -v` would; for the tests
// that run the tool short of memory. Exits 126 when it cannot set the limit
// (a BYTES that is no number or lies above the hard limit), 127 when PROGRAM
// cannot be run, and 125 when the system sets no such limit or does not hold
// the process to it: macOS refuses to set one, and a system that set it but
// left it unenforced would let a mapping of BYTES through, which this checks.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: address_limit BYTES PROGRAM [ARG...]\n", stderr);
        return 126;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long bytes = std::strtoull(argv[1], &end, 10);
    rlimit limit{};
    if (errno != 0 || end == argv[1] || *end != '\0' || ::getrlimit(RLIMIT_AS, &limit) != 0) {
        std::fprintf(stderr, "address_limit: no limit from '%s'\n", argv[1]);
        return 126;
    }
    if (limit.rlim_max != RLIM_INFINITY && bytes > limit.rlim_max) {
        std::fprintf(stderr, "address_limit: %s bytes lie above the hard limit\n", argv[1]);
        return 126;
    }
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("address_limit: this system sets no limit on address space: setrlimit");
        return 125;
    }
    // The process already holds some address space, so BYTES more pass the limit.
    const auto size = static_cast<std::size_t>(bytes);
    if (size != 0 && size == bytes) {
        void* const room = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANON, -1, 0);
        if (room != MAP_FAILED) {
            std::fputs("address_limit: this system does not hold a process to its limit on address "
                       "space\n",
                       stderr);
            return 125;
        }
    }
    ::execv(argv[2], argv + 2);
    std::perror("address_limit: execv");
    return 127;
}
