#include "report.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "heap_array.h"

namespace {

constexpr std::size_t buffer_bytes = std::size_t{1} << 20;

struct buffered_output {
    int fd;
    heap_array<char> buffer;
    bool ok = true;
};

bool flush(buffered_output& out)
{
    out.ok = out.ok && write_all(out.fd, std::string_view(out.buffer.data.get(), out.buffer.size));
    out.buffer.size = 0;
    return out.ok;
}

// A piece that does not fit in what is left of the buffer: the buffer goes
// out first, and a piece as large as the buffer goes out straight.
void put_past_buffer(buffered_output& out, std::string_view piece)
{
    if (!flush(out)) return;
    if (piece.size() >= out.buffer.capacity) {
        out.ok = write_all(out.fd, piece);
        return;
    }
    std::memcpy(out.buffer.data.get(), piece.data(), piece.size());
    out.buffer.size = piece.size();
}

inline void put(buffered_output& out, std::string_view piece)
{
    if (piece.size() > out.buffer.capacity - out.buffer.size) {
        put_past_buffer(out, piece);
        return;
    }
    std::memcpy(out.buffer.data.get() + out.buffer.size, piece.data(), piece.size());
    out.buffer.size += piece.size();
}

} // namespace

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A non-blocking descriptor inherited from the caller: wait for room.
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        return false;
    }
    return true;
}

bool write_report(int fd, std::span<const log_entry> entries)
{
    if (entries.empty()) return true;
    buffered_output out{fd, {}};
    if (!set_capacity(out.buffer, buffer_bytes)) return false;
    std::size_t number = 0;
    for (const log_entry& entry : entries) {
        put_entry_block(++number, entry, [&out](std::string_view piece) { put(out, piece); });
        if (!out.ok) return false;
    }
    return flush(out);
}
