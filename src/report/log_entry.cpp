#include "log_entry.h"

#include "line_matcher.h"

namespace {

// Each scan takes a position in `text` and returns the first one past what it took.

std::size_t past_non_spaces(std::string_view text, std::size_t at) noexcept
{
    while (at < text.size() && !is_line_space(text[at])) ++at;
    return at;
}

std::size_t past_digits(std::string_view text, std::size_t at) noexcept
{
    while (at < text.size() && is_line_digit(text[at])) ++at;
    return at;
}

// [begin, end) of `text`, for positions that the scans gave (begin <= end <= size).
std::string_view from_to(std::string_view text, std::size_t begin, std::size_t end) noexcept
{
    return {text.data() + begin, end - begin};
}

} // namespace

log_entry make_entry(std::size_t ip, std::size_t ip_length, std::size_t status,
                     std::size_t status_length, label_indices labels) noexcept
{
    return {ip, status, ip_length < long_ip ? static_cast<std::uint32_t>(ip_length) : long_ip,
            status_length < long_status ? static_cast<std::uint16_t>(status_length) : long_status,
            labels};
}

std::string_view ip_of(std::string_view text, const log_entry& entry) noexcept
{
    if (entry.ip_length != long_ip) return {text.data() + entry.at, entry.ip_length};
    return from_to(text, entry.at, past_non_spaces(text, entry.at));
}

std::string_view status_of(std::string_view text, const log_entry& entry) noexcept
{
    if (entry.status_length != long_status)
        return {text.data() + entry.status_at, entry.status_length};
    return from_to(text, entry.status_at, past_digits(text, entry.status_at));
}
