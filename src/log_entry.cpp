#include "log_entry.h"

#include "line_matcher.h"

namespace {

// Each scan takes a position in `kept` and returns the first one past what it took.

std::size_t past_spaces(std::string_view kept, std::size_t at) noexcept
{
    while (at < kept.size() && is_line_space(kept[at])) ++at;
    return at;
}

std::size_t past_non_spaces(std::string_view kept, std::size_t at) noexcept
{
    while (at < kept.size() && !is_line_space(kept[at])) ++at;
    return at;
}

std::size_t past_digits(std::string_view kept, std::size_t at) noexcept
{
    while (at < kept.size() && is_line_digit(kept[at])) ++at;
    return at;
}

// The first `c` at or after `at`, or the end.
std::size_t next_byte(std::string_view kept, std::size_t at, char c) noexcept
{
    const std::size_t found = kept.find(c, at);
    return found == std::string_view::npos ? kept.size() : found;
}

// The position past the first `c` at or after `at`, or the end.
std::size_t past_byte(std::string_view kept, std::size_t at, char c) noexcept
{
    const std::size_t found = next_byte(kept, at, c);
    return found == kept.size() ? found : found + 1;
}

// [begin, end) of `kept`, for positions that the scans gave (begin <= end <= size).
std::string_view from_to(std::string_view kept, std::size_t begin, std::size_t end) noexcept
{
    return {kept.data() + begin, end - begin};
}

} // namespace

std::string_view ip_of(std::string_view kept, const log_entry& entry) noexcept
{
    return from_to(kept, entry.at, past_non_spaces(kept, entry.at));
}

std::string_view status_of(std::string_view kept, const log_entry& entry) noexcept
{
    return from_to(kept, entry.status_at, past_digits(kept, entry.status_at));
}

// The kept text reads: address, whitespace, "-", whitespace, "-",
// whitespace, "[", time, "]", whitespace, '"', request, '"', whitespace,
// status, whitespace, size, whitespace, '"', referrer; the time holds no
// "]", the request no '"'.
entry_fields fields_of(std::string_view kept, const log_entry& entry) noexcept
{
    entry_fields fields{};
    fields.ip = ip_of(kept, entry);
    const std::size_t time = past_byte(kept, entry.at + fields.ip.size(), '[');
    const std::size_t time_end = next_byte(kept, time, ']');
    fields.timestamp = from_to(kept, time, time_end);
    const std::size_t request = past_byte(kept, time_end, '"');
    fields.request = from_to(kept, request, next_byte(kept, request, '"'));
    fields.status = status_of(kept, entry);
    const std::size_t bytes = past_spaces(kept, entry.status_at + fields.status.size());
    const std::size_t bytes_end =
        bytes < kept.size() && kept[bytes] == '-' ? bytes + 1 : past_digits(kept, bytes);
    fields.bytes = from_to(kept, bytes, bytes_end);
    const std::size_t referrer = past_byte(kept, bytes_end, '"');
    fields.referrer = from_to(kept, referrer, kept.size());
    fields.os = os_label(entry.labels.os);
    fields.browser = browser_label(entry.labels.browser);
    return fields;
}

entry_fields fields_of(const searched_log& log, std::size_t index) noexcept
{
    const log_entry* entries = log.entries.data.get();
    const std::size_t end = index + 1 < log.entries.size ? entries[index + 1].at : log.kept;
    return fields_of(std::string_view(log.text.data.get(), end), entries[index]);
}
