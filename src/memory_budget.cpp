#include "memory_budget.h"

#include <algorithm>
#include <limits>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#if defined(__linux__)
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <span>
#include <string_view>
#endif

namespace {

constexpr std::uint64_t fixed_margin = std::uint64_t{16} << 20;
// A group limit from here on is no limit: version 1 writes its "none" as the
// largest count of pages in bytes, 2^63 less a page.
constexpr std::uint64_t no_limit_from = std::uint64_t{1} << 62;

#if !defined(_WIN32)
std::optional<std::uint64_t> physical_memory() noexcept
{
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_bytes = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_bytes > 0) {
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_bytes);
    }
#endif
    return std::nullopt;
}
#endif

#if defined(__linux__)

// Room for one file of /proc or of a control group (they hold a few KB), and
// for the path of one.
constexpr std::size_t text_bytes = 16384;
constexpr std::size_t path_bytes = 8192;

using text_buffer = std::array<char, text_bytes>;

struct path_buffer {
    std::array<char, path_bytes> chars;
    const char* c_str() const noexcept { return chars.data(); }
};

// `path` made of `pieces`; false when they do not fit.
bool join(path_buffer& path, std::initializer_list<std::string_view> pieces) noexcept
{
    std::size_t at = 0;
    for (std::string_view piece : pieces) {
        if (piece.size() >= path.chars.size() - at) return false;
        std::memcpy(path.chars.data() + at, piece.data(), piece.size());
        at += piece.size();
    }
    path.chars[at] = '\0';
    return true;
}

// The text of the file made of `pieces`, as much of it as `buffer` holds;
// nothing when it cannot be opened or read.
std::optional<std::string_view> read_text(std::initializer_list<std::string_view> pieces,
                                          std::span<char> buffer) noexcept
{
    path_buffer path;
    if (!join(path, pieces)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::size_t size = 0;
    bool complete = true;
    while (size < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + size, buffer.size() - size);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            complete = false;
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (!complete) return std::nullopt;
    return std::string_view(buffer.data(), size);
}

// The text of `rest` up to the first `separator`, or all of it, taken off
// `rest` with the separator.
std::string_view next_piece(std::string_view& rest, char separator) noexcept
{
    const std::size_t at = rest.find(separator);
    const std::string_view piece = rest.substr(0, at);
    rest.remove_prefix(at == std::string_view::npos ? rest.size() : at + 1);
    return piece;
}

// The decimal number at the front of `text`, and what follows it.
std::optional<std::uint64_t> leading_number(std::string_view& text) noexcept
{
    std::uint64_t value = 0;
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec != std::errc{}) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(read.ptr - text.data()));
    return value;
}

// The value of the line of `text` that starts with `key` and a colon or a
// space (/proc/meminfo's "MemAvailable:   123 kB", memory.stat's
// "inactive_file 123"), in bytes.
std::optional<std::uint64_t> line_value(std::string_view text, const char* key_text) noexcept
{
    const std::string_view key(key_text);
    while (!text.empty()) {
        std::string_view line = next_piece(text, '\n');
        if (!line.starts_with(key) || line.size() == key.size()) continue;
        line.remove_prefix(key.size());
        if (line.front() != ':' && line.front() != ' ') continue;
        const std::size_t value_start = line.find_first_not_of(": \t");
        if (value_start == std::string_view::npos) return std::nullopt;
        line.remove_prefix(value_start);
        const std::optional<std::uint64_t> value = leading_number(line);
        if (!value) return std::nullopt;
        if (line != " kB") return value;
        constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
        return *value > most / 1024 ? most : *value * 1024;
    }
    return std::nullopt;
}

// Where one version of control groups keeps the memory of a group.
struct group_files {
    std::string_view mount; // under the root
    std::string_view limit;
    std::string_view usage;
    const char* reclaimable; // memory.stat's line of file pages the kernel drops first
};

constexpr group_files unified_groups{"/sys/fs/cgroup", "/memory.max", "/memory.current",
                                     "inactive_file"};
constexpr group_files v1_groups{"/sys/fs/cgroup/memory", "/memory.limit_in_bytes",
                                "/memory.usage_in_bytes", "total_inactive_file"};

// The room left under the limit of group `group`; nothing when it has none
// (no file, "max", or a number past any memory).
// What the group holds counts but for the inactive file pages, which the
// kernel drops to make room before it reclaims anything else.
std::optional<std::uint64_t> room_in_group(const char* root, const group_files& files,
                                           std::string_view group) noexcept
{
    text_buffer text;
    std::optional<std::string_view> limit_text =
        read_text({root, files.mount, group, files.limit}, text);
    const std::optional<std::uint64_t> limit =
        limit_text ? leading_number(*limit_text) : std::nullopt;
    if (!limit || *limit >= no_limit_from) return std::nullopt;

    std::optional<std::string_view> usage_text =
        read_text({root, files.mount, group, files.usage}, text);
    const std::uint64_t used = usage_text ? leading_number(*usage_text).value_or(0) : 0;
    const std::optional<std::string_view> stat =
        read_text({root, files.mount, group, "/memory.stat"}, text);
    const std::uint64_t dropped = stat ? line_value(*stat, files.reclaimable).value_or(0) : 0;
    const std::uint64_t held = used > dropped ? used - dropped : 0;
    return *limit > held ? *limit - held : 0;
}

// The least room under the limits of group `path` and each group above it, up
// to the root of the mount. A level that is not there is passed over: a
// container often mounts its own group as the root.
std::optional<std::uint64_t> room_in_groups(const char* root, const group_files& files,
                                            std::string_view path) noexcept
{
    std::optional<std::uint64_t> least;
    for (;;) {
        while (path.ends_with('/')) path.remove_suffix(1);
        const std::optional<std::uint64_t> room = room_in_group(root, files, path);
        if (room) least = least ? std::min(*least, *room) : *room;
        if (path.empty()) return least;
        path = path.substr(0, path.rfind('/'));
    }
}

// The groups of one line of /proc/self/cgroup: "0::/path" for the unified
// hierarchy, "N:a,memory,b:/path" for the memory controller of version 1, and
// nothing for any other.
const group_files* files_of(std::string_view line, std::string_view& path) noexcept
{
    const std::string_view id = next_piece(line, ':');
    std::string_view controllers = next_piece(line, ':');
    path = line;
    if (id == "0" && controllers.empty()) return &unified_groups;
    while (!controllers.empty()) {
        if (next_piece(controllers, ',') == "memory") return &v1_groups;
    }
    return nullptr;
}

// The least room under the memory limits of the run's control groups, of
// both versions, as /proc/self/cgroup names them.
std::optional<std::uint64_t> room_in_own_groups(const char* root) noexcept
{
    text_buffer text;
    std::optional<std::string_view> groups = read_text({root, "/proc/self/cgroup"}, text);
    if (!groups) return std::nullopt;

    std::optional<std::uint64_t> least;
    while (!groups->empty()) {
        std::string_view path;
        const group_files* files = files_of(next_piece(*groups, '\n'), path);
        const std::optional<std::uint64_t> room =
            files != nullptr ? room_in_groups(root, *files, path) : std::nullopt;
        if (room) least = least ? std::min(*least, *room) : *room;
    }
    return least;
}

#endif

} // namespace

std::size_t budget_for(const memory_facts& facts) noexcept
{
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    std::optional<std::uint64_t> have = facts.physical;
    if (facts.available) {
        const std::uint64_t swap = facts.swap_free.value_or(0);
        have = *facts.available > most - swap ? most : *facts.available + swap;
    }
    if (facts.group_room) have = have ? std::min(*have, *facts.group_room) : *facts.group_room;
    if (!have) return std::numeric_limits<std::size_t>::max();

    const std::uint64_t keep = *have / 16 + fixed_margin;
    const std::uint64_t budget = *have > keep ? *have - keep : 0;
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(budget, std::numeric_limits<std::size_t>::max()));
}

// Windows reads its facts in memory_facts_windows.cpp.
#if !defined(_WIN32)
memory_facts read_memory_facts([[maybe_unused]] const char* root) noexcept
{
    memory_facts facts;
#if defined(__linux__)
    text_buffer text;
    const std::optional<std::string_view> meminfo = read_text({root, "/proc/meminfo"}, text);
    if (meminfo) {
        facts.available = line_value(*meminfo, "MemAvailable");
        facts.swap_free = line_value(*meminfo, "SwapFree");
    }
    facts.group_room = room_in_own_groups(root);
#endif
    facts.physical = physical_memory();
    return facts;
}
#endif

memory_budget startup_budget() noexcept
{
    return memory_budget{budget_for(read_memory_facts(""))};
}
