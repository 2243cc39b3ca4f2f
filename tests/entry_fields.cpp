#include "entry_fields.h"

#include "records/line_format.h"

namespace {

// Each scan takes a position in `text` and returns the first one past what it took.

std::size_t past_spaces(std::string_view text, std::size_t at) noexcept
{
    while (at < text.size() && is_line_space(text[at])) ++at;
    return at;
}

std::size_t past_digits(std::string_view text, std::size_t at) noexcept
{
    while (at < text.size() && is_line_digit(text[at])) ++at;
    return at;
}

// The first `c` at or after `at`, or the end.
std::size_t next_byte(std::string_view text, std::size_t at, char c) noexcept
{
    const std::size_t found = text.find(c, at);
    return found == std::string_view::npos ? text.size() : found;
}

// The position past the first `c` at or after `at`, or the end.
std::size_t past_byte(std::string_view text, std::size_t at, char c) noexcept
{
    const std::size_t found = next_byte(text, at, c);
    return found == text.size() ? found : found + 1;
}

// [begin, end) of `text`, for positions that the scans gave (begin <= end <= size).
std::string_view substring(std::string_view text, std::size_t begin, std::size_t end) noexcept
{
    return {text.data() + begin, end - begin};
}

} // namespace

// A fit reads from its address: address, whitespace, "-", whitespace, "-",
// whitespace, "[", time, "]", whitespace, '"', request, '"', whitespace,
// status, whitespace, size, whitespace, '"', referrer, '"'; the time holds no
// "]", the request and the referrer no '"'.
entry_fields fields_of(std::string_view text, const log_entry& entry) noexcept
{
    entry_fields fields{};
    fields.ip = ip_of(text, entry);
    const std::size_t time = past_byte(text, entry.at + fields.ip.size(), '[');
    const std::size_t time_end = next_byte(text, time, ']');
    fields.timestamp = substring(text, time, time_end);
    const std::size_t request = past_byte(text, time_end, '"');
    fields.request = substring(text, request, next_byte(text, request, '"'));
    fields.status = status_of(text, entry);
    const std::size_t bytes = past_spaces(text, entry.status_at + fields.status.size());
    const std::size_t bytes_end =
        bytes < text.size() && text[bytes] == '-' ? bytes + 1 : past_digits(text, bytes);
    fields.bytes = substring(text, bytes, bytes_end);
    const std::size_t referrer = past_byte(text, bytes_end, '"');
    fields.referrer = substring(text, referrer, next_byte(text, referrer, '"'));
    fields.os = os_label(entry.labels.os);
    fields.browser = browser_label(entry.labels.browser);
    return fields;
}

entry_fields fields_of(const searched_log& log, std::size_t index) noexcept
{
    return fields_of(log_text(log), log.entries.data.get()[index]);
}
