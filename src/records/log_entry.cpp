#include "records/log_entry.h"

#include <algorithm>

#include "records/byte_search.h"

namespace {

// The text of `text` from `begin` up to `end`, a position that a search gave.
std::string_view from_to(std::string_view text, std::size_t begin, const char* end) noexcept
{
    return {text.data() + begin, static_cast<std::size_t>(end - (text.data() + begin))};
}

} // namespace

std::string_view long_ip_of(std::string_view text, const log_entry& entry) noexcept
{
    const char* const end = text.data() + text.size();
    return from_to(text, entry.at, std::min(find_token_end(text.data() + entry.at, end), end));
}

std::string_view long_status_of(std::string_view text, const log_entry& entry) noexcept
{
    const char* const end = text.data() + text.size();
    return from_to(text, entry.status_at,
                   std::min(past_digits(text.data() + entry.status_at, end), end));
}
