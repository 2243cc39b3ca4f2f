// The loop of a whole write on a POSIX descriptor.
//
// It takes the system call as a parameter, so that the tests can give it
// every answer a system may give: short writes, interruptions, a descriptor
// that is not ready, errors, and a write of nothing.
#pragma once

#include <cerrno>
#include <cstddef>
#include <poll.h>
#include <string_view>
#include <sys/types.h>

#include "platform/output.h"

// Writes all of `bytes` to `fd` with `write_some`, which behaves as POSIX
// `write` does.
template <class Write>
write_result write_fully(int fd, std::string_view bytes, Write&& write_some) noexcept
{
    while (!bytes.empty()) {
        const ssize_t put = write_some(fd, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        // Nothing written for a non-empty buffer is no progress: asked again,
        // the system would answer the same for ever.
        if (put == 0) return write_result::failed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A non-blocking descriptor inherited from the caller: wait for room.
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        return write_result::failed;
    }
    return write_result::written;
}
