// Standard output swapped with dup2.
#include "standard_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Standard output as `fd` while `write` runs; `fd` is closed.
write_result with_standard_output(int fd, const std::function<write_result()>& write)
{
    // The duplicate keeps the original output open while dup2 replaces it, so it can be put back.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    const write_result result = write();
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return result;
}

} // namespace

std::string through_a_pipe(const std::function<write_result()>& write, write_result& result)
{
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    std::string got;
    // Drains the pipe while `write` runs: a pipe holds a limited amount, so longer output would
    // otherwise block for good.
    std::thread reader([&got, in = ends[0]] {
        char chunk[65536];
        ssize_t n = 0;
        while ((n = ::read(in, chunk, sizeof chunk)) > 0)
            got.append(chunk, static_cast<std::size_t>(n));
    });
    result = with_standard_output(ends[1], write);
    // The reader ends because restoring standard output closed the last write end, so read returns
    // 0.
    reader.join();
    ::close(ends[0]);
    return got;
}

write_result with_refusing_output(const std::function<write_result()>& write)
{
    // Writing to a descriptor opened for reading only fails with EBADF, even on /dev/null.
    const int read_only = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(read_only, 0);
    return with_standard_output(read_only, write);
}
