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

std::string_view long_ip_of(std::string_view text, const log_entry& entry) noexcept
{
    return from_to(text, entry.at, past_non_spaces(text, entry.at));
}

std::string_view long_status_of(std::string_view text, const log_entry& entry) noexcept
{
    return from_to(text, entry.status_at, past_digits(text, entry.status_at));
}
