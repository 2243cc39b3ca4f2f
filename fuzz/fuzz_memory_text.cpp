// fuzz_memory_text: a libFuzzer target for the readers of the texts of
// /proc/meminfo, /proc/self/cgroup and a control group's files
// (src/memory/memory_text.h).
//
// Whatever bytes a file holds, the tool must read them without a crash and
// without a loop; the sanitizers catch the first, libFuzzer's -timeout the
// second. The input is read whole as /proc/meminfo and as /proc/self/cgroup,
// and cut at its first two NUL bytes into a group's limit, use and
// memory.stat. Beside that, the target checks what the reader of the files
// relies on: every group found lies within the text, no more groups are found
// than the text has lines, and each step up a group's path names a shorter
// group, a prefix of the one before, so the walk reaches the root within the
// path's length; a group's room is never more than its limit, and never less
// with its memory.stat than without. A broken rule prints the input, escaped,
// and aborts, which libFuzzer reports as a crash and saves the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "escaped.h"
#include "platform/linux/memory_text.h"

namespace {

[[noreturn]] void fail(std::string_view input, const std::string& what)
{
    const std::string report = "fuzz_memory_text: " + what + "\ninput (" +
                               std::to_string(input.size()) + " bytes): " + escaped(input) + "\n";
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

// Whether `inner` is empty or lies within `outer`.
bool within(std::string_view inner, std::string_view outer)
{
    return inner.empty() || (inner.data() >= outer.data() &&
                             inner.data() + inner.size() <= outer.data() + outer.size());
}

// The walk from `path` up to the root, as the reader of the files takes it.
void check_walk(std::string_view input, std::string_view path)
{
    std::string_view group = group_name(path);
    if (!within(group, path))
        fail(input, "group_name(" + escaped(path) + ") is not within the path");
    if (group.starts_with('/') || group.ends_with('/')) {
        fail(input,
             "group_name(" + escaped(path) + ") is " + escaped(group) + ", with a slash at an end");
    }
    if (parent_group(path) != parent_group(group)) {
        fail(input, "parent_group(" + escaped(path) + ") is not the parent of its group_name");
    }
    std::size_t steps = 0;
    while (!group.empty()) {
        const std::string_view parent = parent_group(group);
        if (parent.size() >= group.size() || (!parent.empty() && parent.data() != group.data())) {
            fail(input, "parent_group(" + escaped(group) + ") is " + escaped(parent) +
                            ", not a shorter name at its start");
        }
        group = parent;
        if (++steps > path.size())
            fail(input, "the walk up " + escaped(path) + " takes more steps than it has bytes");
    }
}

void check_groups(std::string_view input)
{
    std::size_t line_count = 1;
    for (char c : input) line_count += c == '\n' ? 1 : 0;
    std::string_view lines = input;
    std::size_t found = 0;
    while (const std::optional<memory_group> group = next_memory_group(lines)) {
        if (!within(group->path, input))
            fail(input, "a group's path " + escaped(group->path) + " is not within the text");
        if (!within(lines, input)) fail(input, "what is left of the text is not within it");
        if (++found > line_count) fail(input, "more groups than the text has lines");
        check_walk(input, group->path);
    }
    if (!lines.empty()) fail(input, "lines are left once no group is found");
}

std::string_view next_piece(std::string_view& rest)
{
    const std::size_t at = rest.find('\0');
    const std::string_view piece = rest.substr(0, at);
    rest.remove_prefix(at == std::string_view::npos ? rest.size() : at + 1);
    return piece;
}

void check_room(std::string_view input, std::uint64_t limit, const group_use& use,
                group_version version)
{
    const std::uint64_t room = room_under_limit(limit, use, version);
    if (room > limit) {
        fail(input,
             "room " + std::to_string(room) + " is more than the limit " + std::to_string(limit));
    }
    const std::uint64_t without_stat =
        room_under_limit(limit, group_use{.usage = use.usage, .stat = {}}, version);
    if (room < without_stat) {
        fail(input, "room " + std::to_string(room) + " with memory.stat is less than " +
                        std::to_string(without_stat) + " without it");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    static_cast<void>(read_meminfo(input));
    check_groups(input);
    check_walk(input, input);

    std::string_view rest = input;
    const std::string_view limit_text = next_piece(rest);
    const std::string_view usage = next_piece(rest);
    const group_use use{.usage = usage, .stat = rest};
    const std::optional<std::uint64_t> limit = group_limit(limit_text);
    for (const group_version version : {group_version::unified, group_version::v1}) {
        if (limit) check_room(input, *limit, use, version);
        check_room(input, std::numeric_limits<std::uint64_t>::max(), use, version);
    }
    return 0;
}
