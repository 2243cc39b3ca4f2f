// A FIFO for a test, and a thread that feeds it in pieces of given sizes.
//
// Opening a FIFO for writing waits for a reader; when the program under test
// never opens it, that wait would hang the test for ever. So the writer opens
// it without waiting and tries again until a reader comes or ten seconds
// pass, and then gives up: the test fails on the reader's side instead.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Makes the FIFO `path` for a test: true when it is made. False where the
// system or the file system of the temporary folder makes none (mkfifo
// refuses with ENOSYS, ENOTSUP, EOPNOTSUPP or EPERM there, as some network
// and FUSE file systems do), with `why` saying so, for the test to skip what
// needs it. Any other error fails the test, and gives false too.
inline bool make_fifo(const std::filesystem::path& path, std::string& why)
{
    if (::mkfifo(path.c_str(), 0600) == 0) return true;
    const int error = errno;
    why = "no FIFO can be made at " + path.string() + ": " + std::strerror(error);
    if (error != ENOSYS && error != ENOTSUP && error != EOPNOTSUPP && error != EPERM)
        ADD_FAILURE() << why;
    return false;
}

// Writes `text` to the FIFO `fifo` in pieces of the sizes in `pieces`, taken
// in turn, then closes it. `text` must outlive the thread.
inline std::thread fifo_writer(const std::filesystem::path& fifo, const std::string& text,
                               std::vector<std::size_t> pieces)
{
    return std::thread([path = fifo.string(), &text, pieces = std::move(pieces)] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int fd = -1;
        while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t at = 0, turn = 0; at < text.size(); ++turn) {
            const std::size_t n = std::min(pieces[turn % pieces.size()], text.size() - at);
            if (::write(fd, text.data() + at, n) != static_cast<ssize_t>(n)) break;
            at += n;
        }
        ::close(fd);
    });
}
