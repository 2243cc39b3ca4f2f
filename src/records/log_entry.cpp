#include "records/log_entry.h"

#include <algorithm>

#include "records/byte_search.h"

std::string_view long_ip_of(std::string_view text, const log_entry& entry) noexcept
{
    const char* const end = text.data() + text.size();
    const char* const ip = text.data() + entry.at;
    return text_between(ip, std::min(find_token_end(ip, end), end));
}

std::string_view long_status_of(std::string_view text, const log_entry& entry) noexcept
{
    const char* const end = text.data() + text.size();
    const char* const status = text.data() + entry.status_at;
    return text_between(status, std::min(past_digits(status, end), end));
}
