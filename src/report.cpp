#include "report.h"

#include <cerrno>
#include <charconv>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::size_t flush_threshold = std::size_t{1} << 20;

} // namespace

void append_entry_block(std::string& out, std::size_t number, const log_entry& entry)
{
    char digits[24];
    std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);

    out.append("Entry #");
    out.append(digits, written.ptr);
    out.append(":\n  IP:      ");
    out.append(entry.ip);
    out.append("\n  OS:      ");
    out.append(entry.os);
    out.append("\n  Browser: ");
    out.append(entry.browser);
    out.append("\n  Status:  ");
    out.append(entry.status);
    out.append("\n\n");
}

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

bool write_report(int fd, const std::vector<log_entry>& entries)
{
    std::string out;
    out.reserve(flush_threshold + 4096);
    std::size_t number = 0;
    for (const log_entry& entry : entries) {
        append_entry_block(out, ++number, entry);
        if (out.size() >= flush_threshold) {
            if (!write_all(fd, out)) return false;
            out.clear();
        }
    }
    return write_all(fd, out);
}
