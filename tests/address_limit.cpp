// address_limit BYTES PROGRAM [ARG...]: runs PROGRAM with its address space
// limited to BYTES (the soft RLIMIT_AS), as `ulimit -v` would; for the tests
// that run the tool short of memory. Exits 126 when it cannot set the limit
// and 127 when PROGRAM cannot be run.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("address_limit: setrlimit");
        return 126;
    }
    ::execv(argv[2], argv + 2);
    std::perror("address_limit: execv");
    return 127;
}
