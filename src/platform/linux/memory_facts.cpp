// The memory facts of a Linux system: /proc/meminfo and the control groups.
//
// What can be had is MemAvailable and SwapFree of /proc/meminfo; the room is
// the least left under the memory limit of each control group the run is in,
// of either version, and of every group above it, as /proc/self/cgroup names
// them. This file only opens and reads those files, into fixed buffers on the
// stack with no allocation; what their texts mean is memory_text.h's.
#include "platform/memory_facts.h"
#include "platform/input_file.h"
#include "platform/linux/memory_text.h"
#include "platform/posix/physical_memory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

namespace {

// Room for one file of /proc or of a control group (they hold a few KB), for
// a number alone, and for the path of one file.
constexpr std::size_t text_bytes = 16384;
constexpr std::size_t number_bytes = 64;
constexpr std::size_t path_bytes = 8192;

using text_buffer = std::array<char, text_bytes>;
using number_buffer = std::array<char, number_bytes>;

struct path_buffer {
    std::array<char, path_bytes> chars;
    const char* c_str() const noexcept { return chars.data(); }
};

// The path made of `pieces`, in `path`, when the whole of it and its NUL fit;
// null when they do not, so that nothing is opened but a whole path: no cut
// one, which would name another file, and no unterminated one.
const char* join(path_buffer& path, std::initializer_list<std::string_view> pieces) noexcept
{
    std::size_t length = 0;
    for (std::string_view piece : pieces) {
        if (piece.size() >= path.chars.size() - length) return nullptr;
        length += piece.size();
    }
    std::size_t at = 0;
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue; // its data may be null, which memcpy must not be given
        std::memcpy(path.chars.data() + at, piece.data(), piece.size());
        at += piece.size();
    }
    path.chars[at] = '\0';
    return path.c_str();
}

// The text of the file made of `pieces`, as much of it as `buffer` holds;
// empty when it cannot be opened or read.
std::string_view read_text(std::initializer_list<std::string_view> pieces,
                           std::span<char> buffer) noexcept
{
    path_buffer path;
    const char* name = join(path, pieces);
    if (name == nullptr) return {};
    const std::optional<input_file> file = open_input(name);
    if (!file) return {};
    std::size_t size = 0;
    bool complete = true;
    while (size < buffer.size()) {
        const std::optional<std::size_t> got =
            read_input(*file, buffer.data() + size, buffer.size() - size);
        if (!got) complete = false;
        if (!got || *got == 0) break;
        size += *got;
    }
    close_input(*file);
    if (!complete) return {};
    return {buffer.data(), size};
}

// Where one version of control groups keeps the memory of a group.
struct group_files {
    std::string_view mount; // under the root
    std::string_view limit;
    std::string_view usage;
};

constexpr group_files unified_files{"/sys/fs/cgroup", "/memory.max", "/memory.current"};
constexpr group_files v1_files{"/sys/fs/cgroup/memory", "/memory.limit_in_bytes",
                               "/memory.usage_in_bytes"};

void keep_least(std::optional<std::uint64_t>& least, std::optional<std::uint64_t> room) noexcept
{
    if (room) least = least ? std::min(*least, *room) : *room;
}

// The room left under the limit of the group named `name` (group_name's
// form); nothing when it has none.
std::optional<std::uint64_t> room_in_group(const char* root, group_version version,
                                           std::string_view name) noexcept
{
    const group_files& files = version == group_version::unified ? unified_files : v1_files;
    const std::string_view slash = name.empty() ? "" : "/";
    number_buffer limit_text;
    const std::optional<std::uint64_t> limit =
        group_limit(read_text({root, files.mount, slash, name, files.limit}, limit_text));
    if (!limit) return std::nullopt;

    number_buffer usage_text;
    text_buffer stat_text;
    const group_use use{read_text({root, files.mount, slash, name, files.usage}, usage_text),
                        read_text({root, files.mount, slash, name, "/memory.stat"}, stat_text)};
    return room_under_limit(*limit, use, version);
}

// The least room under the limits of `group` and each group above it, up to
// the root of the mount. A level that is not there is passed over: a
// container often mounts its own group as the root. Each step up names a
// shorter group, so the walk ends at the root.
std::optional<std::uint64_t> room_in_groups(const char* root, const memory_group& group) noexcept
{
    std::optional<std::uint64_t> least;
    std::string_view name = group_name(group.path);
    for (;;) {
        keep_least(least, room_in_group(root, group.version, name));
        if (name.empty()) return least;
        name = parent_group(name);
    }
}

// The least room under the memory limits of the run's control groups, of
// both versions, as /proc/self/cgroup names them.
std::optional<std::uint64_t> room_in_own_groups(const char* root) noexcept
{
    text_buffer text;
    std::string_view lines = read_text({root, "/proc/self/cgroup"}, text);
    std::optional<std::uint64_t> least;
    while (const std::optional<memory_group> group = next_memory_group(lines)) {
        keep_least(least, room_in_groups(root, *group));
    }
    return least;
}

} // namespace

memory_facts read_memory_facts(const char* root) noexcept
{
    memory_facts facts;
    text_buffer text;
    const meminfo_values meminfo = read_meminfo(read_text({root, "/proc/meminfo"}, text));
    facts.available = meminfo.available;
    facts.swap_free = meminfo.swap_free;
    facts.group_room = room_in_own_groups(root);
    facts.physical = physical_memory();
    return facts;
}
