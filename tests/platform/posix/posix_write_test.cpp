// write_fully against every answer a descriptor may give: a whole write is
// all the bytes in order, or a failure, and never a loop without progress.
#include "platform/posix/posix_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A descriptor that answers each write with the next of `answers` (a count
// of bytes taken, or -1 with the errno given), and then with an error.
struct scripted_writes {
    struct answer {
        ssize_t put;
        int error;
    };
    std::vector<answer> answers;
    std::size_t calls = 0;
    std::string written;

    ssize_t operator()(int, const void* data, std::size_t size)
    {
        const answer a = calls < answers.size() ? answers[calls] : answer{-1, EIO};
        ++calls;
        if (a.put < 0) {
            errno = a.error;
            return -1;
        }
        const std::size_t taken = std::min(static_cast<std::size_t>(a.put), size);
        written.append(static_cast<const char*>(data), taken);
        return static_cast<ssize_t>(taken);
    }
};

TEST(PosixWrite, EveryAnswerEndsInAllTheBytesOrAFailure)
{
    struct write_case {
        const char* name;
        std::vector<scripted_writes::answer> answers;
        write_result result;
        std::string written;
        std::size_t calls;
    };
    const write_case cases[] = {
        {"one whole write", {{10, 0}}, write_result::written, "0123456789", 1},
        {"short writes", {{3, 0}, {1, 0}, {6, 0}}, write_result::written, "0123456789", 3},
        {"interrupted, then whole",
         {{-1, EINTR}, {4, 0}, {-1, EINTR}, {6, 0}},
         write_result::written,
         "0123456789",
         4},
        {"nothing written", {{0, 0}, {10, 0}}, write_result::failed, "", 1},
        {"nothing written after a short write", {{4, 0}, {0, 0}}, write_result::failed, "0123", 2},
        {"an error", {{5, 0}, {-1, ENOSPC}}, write_result::failed, "01234", 2},
        {"a reader gone where the signal is ignored", {{-1, EPIPE}}, write_result::failed, "", 1},
    };
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_writes writes{c.answers, 0, {}};
        EXPECT_EQ(write_fully(-1, "0123456789", std::ref(writes)), c.result);
        EXPECT_EQ(writes.written, c.written);
        EXPECT_EQ(writes.calls, c.calls);
    }
    scripted_writes none{{}, 0, {}};
    EXPECT_EQ(write_fully(-1, "", std::ref(none)), write_result::written);
    EXPECT_EQ(none.calls, 0u) << "nothing to write asks nothing of the system";
}

TEST(PosixWrite, NonBlockingPipeIsWaitedFor)
{
    // A descriptor inherited in non-blocking mode must not lose what does not fit at once.
    // pipe and fcntl, since not every POSIX system has pipe2.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    for (const int end : ends) {
        const int flags = ::fcntl(end, F_GETFL);
        ASSERT_GE(flags, 0);
        ASSERT_EQ(::fcntl(end, F_SETFL, flags | O_NONBLOCK), 0);
    }
    const std::string big(std::size_t{4} << 20, 'x');
    std::string got;
    std::thread reader([&got, in = ends[0], want = big.size()] {
        char chunk[65536];
        while (got.size() < want) {
            const ssize_t n = ::read(in, chunk, sizeof chunk);
            if (n > 0)
                got.append(chunk, static_cast<std::size_t>(n));
            else if (n == 0)
                break;
            else
                std::this_thread::yield();
        }
    });
    EXPECT_EQ(write_fully(ends[1], big, ::write), write_result::written);
    reader.join();
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(got.size(), big.size());
}

TEST(PosixWrite, FullDeviceFails)
{
    EXPECT_EQ(write_fully(-1, "x", ::write), write_result::failed);
    // Linux has a device that is always full; not every system does (macOS has none).
    if (!std::filesystem::is_character_file("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0) << std::strerror(errno);
    EXPECT_EQ(write_fully(full, "x", ::write), write_result::failed);
    ::close(full);
}

} // namespace
