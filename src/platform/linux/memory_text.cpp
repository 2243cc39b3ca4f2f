#include "platform/linux/memory_text.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace {

constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
// A group limit from here on is no limit: version 1 writes its "none" as the
// largest count of pages in bytes, 2^63 less a page.
constexpr std::uint64_t no_limit_from = std::uint64_t{1} << 62;

// The text of `rest` up to the first `separator`, or all of it, taken off
// `rest` with the separator. Takes at least one byte off a `rest` that is not
// empty.
std::string_view next_piece(std::string_view& rest, char separator) noexcept
{
    const std::size_t at = rest.find(separator);
    const std::string_view piece = rest.substr(0, at);
    rest.remove_prefix(at == std::string_view::npos ? rest.size() : at + 1);
    return piece;
}

// The decimal number at the front of `text`, taken off it.
std::optional<std::uint64_t> leading_number(std::string_view& text) noexcept
{
    std::uint64_t value = 0;
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec != std::errc{}) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(read.ptr - text.data()));
    return value;
}

// The value of the first line of `text` that starts with `key` and a colon or
// a space (/proc/meminfo's "MemAvailable:   123 kB", memory.stat's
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
        return *value > most / 1024 ? most : *value * 1024;
    }
    return std::nullopt;
}

std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b) noexcept
{
    return a > most - b ? most : a + b;
}

} // namespace

meminfo_values read_meminfo(std::string_view text) noexcept
{
    return {line_value(text, "MemAvailable"), line_value(text, "SwapFree")};
}

std::optional<memory_group> next_memory_group(std::string_view& lines) noexcept
{
    while (!lines.empty()) {
        std::string_view line = next_piece(lines, '\n');
        const std::string_view id = next_piece(line, ':');
        std::string_view controllers = next_piece(line, ':');
        if (id == "0" && controllers.empty()) return memory_group{group_version::unified, line};
        while (!controllers.empty()) {
            if (next_piece(controllers, ',') == "memory") {
                return memory_group{group_version::v1, line};
            }
        }
    }
    return std::nullopt;
}

std::string_view group_name(std::string_view path) noexcept
{
    const std::size_t first = path.find_first_not_of('/');
    if (first == std::string_view::npos) return {};
    const std::size_t last = path.find_last_not_of('/');
    return path.substr(first, last - first + 1);
}

std::string_view parent_group(std::string_view path) noexcept
{
    const std::string_view name = group_name(path);
    const std::size_t slash = name.rfind('/');
    // `name` holds no slash at either end: either it is one name, whose
    // parent is the root, or its last slash leaves a shorter name before it.
    return slash == std::string_view::npos ? std::string_view() : group_name(name.substr(0, slash));
}

std::optional<std::uint64_t> group_limit(std::string_view text) noexcept
{
    const std::optional<std::uint64_t> limit = leading_number(text);
    if (!limit || *limit >= no_limit_from) return std::nullopt;
    return limit;
}

std::uint64_t room_under_limit(std::uint64_t limit, const group_use& use,
                               group_version version) noexcept
{
    const bool unified = version == group_version::unified;
    std::string_view usage = use.usage;
    const std::uint64_t used = leading_number(usage).value_or(0);
    const std::uint64_t file_pages = saturating_sum(
        line_value(use.stat, unified ? "active_file" : "total_active_file").value_or(0),
        line_value(use.stat, unified ? "inactive_file" : "total_inactive_file").value_or(0));
    const std::uint64_t held = used > file_pages ? used - file_pages : 0;
    return limit > held ? limit - held : 0;
}
