#include "records/line_matcher.h"

#include <algorithm>
#include <cstring>

#include "records/byte_search.h"

namespace {

// Each scanner takes a position in [p, end) and returns the first position
// past what it took; `nullptr` means the required text was not there.

const char* skip_spaces(const char* p, const char* end) noexcept
{
    while (p != end && is_line_space(*p)) ++p;
    return p;
}

// One or more whitespace bytes.
const char* spaces(const char* p, const char* end) noexcept
{
    // One space, the usual case.
    if (end - p >= 2 && p[0] == ' ' && !is_line_space(p[1])) return p + 1;
    const char* q = skip_spaces(p, end);
    return q == p ? nullptr : q;
}

// The byte `c`, after one or more whitespace bytes.
const char* spaces_then(const char* p, const char* end, char c) noexcept
{
    // One space and `c`, which is never whitespace, the usual case.
    if (end - p >= 2 && p[0] == ' ' && p[1] == c) return p + 2;
    const char* q = skip_spaces(p, end);
    return q != p && q != end && *q == c ? q + 1 : nullptr;
}

const char* next_byte(const char* p, const char* end, char c) noexcept
{
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
    return hit != nullptr ? static_cast<const char*>(hit) : end;
}

// A double-quoted field starting right after its opening quote: sets `field`
// to the text up to the next quote and returns the position past that quote.
const char* quoted_field(const char* p, const char* end, bool may_be_empty,
                         std::string_view& field) noexcept
{
    const char* close = next_byte(p, end, '"');
    if (close == end || (close == p && !may_be_empty)) return nullptr;
    field = std::string_view(p, static_cast<std::size_t>(close - p));
    return close + 1;
}

// Everything after the time's closing bracket:
//   \s+"([^"]+)"\s+(\d+)\s+(\d+|-)\s+"([^"]*)"\s+"([^"]*)"
bool match_after_time(const char* p, const char* end, line_match& m) noexcept
{
    p = spaces_then(p, end, '"');
    if (p == nullptr) return false;
    p = quoted_field(p, end, false, m.request);
    if (p == nullptr) return false;

    p = spaces(p, end);
    if (p == nullptr) return false;
    const char* status = p;
    p = std::min(past_digits(p, end), end);
    if (p == status) return false;
    m.status = std::string_view(status, static_cast<std::size_t>(p - status));

    p = spaces(p, end);
    if (p == nullptr) return false;
    const char* bytes = p;
    p = std::min(past_digits(p, end), end);
    // Digits first; a hyphen only where no digit stands.
    if (p == bytes) {
        if (p == end || *p != '-') return false;
        ++p;
    }
    m.bytes = std::string_view(bytes, static_cast<std::size_t>(p - bytes));

    p = spaces_then(p, end, '"');
    if (p == nullptr) return false;
    p = quoted_field(p, end, true, m.referrer);
    if (p == nullptr) return false;

    p = spaces_then(p, end, '"');
    if (p == nullptr) return false;
    return quoted_field(p, end, true, m.user_agent) != nullptr;
}

// The identity and user fields and the opening bracket: \s+-\s+-\s+\[
const char* hyphens_then_bracket(const char* p, const char* end) noexcept
{
    // Single spaces, the usual case.
    constexpr std::string_view usual = " - - [";
    if (static_cast<std::size_t>(end - p) >= usual.size() &&
        std::memcmp(p, usual.data(), usual.size()) == 0) {
        return p + usual.size();
    }
    p = spaces_then(p, end, '-');
    if (p != nullptr) p = spaces_then(p, end, '-');
    if (p != nullptr) p = spaces_then(p, end, '[');
    return p;
}

// The search itself.
std::optional<line_match> match_with(std::string_view line) noexcept
{
    const char* p = line.data();
    const char* const end = p + line.size();

    // The first ']' at or after the time of the latest attempt; it stays the
    // answer for every later time that starts before it.
    const char* close_bracket = nullptr;
    // The ']' from which the rest of the pattern already failed: the rest
    // depends on that position alone, so it fails again.
    const char* failed_close = nullptr;

    for (;;) {
        const char* token = skip_spaces(p, end);
        if (token == end) return std::nullopt;
        // A start inside a token takes the same token end as the token's first
        // byte and so fits exactly when that start does: only token starts count.
        // The token is at least its first byte, which skip_spaces took for no
        // whitespace: should the vector search ever disagree, the loop still
        // moves on (and the tests then see a wrong address, not a hang).
        p = std::max(std::min(find_token_end(token, end), end), token + 1);

        const char* time = hyphens_then_bracket(p, end);
        if (time == nullptr || time == end || *time == ']') continue;

        if (close_bracket == nullptr || time > close_bracket) {
            close_bracket = next_byte(time, end, ']');
        }
        // No ']' after this time: no later start can have one either.
        if (close_bracket == end) return std::nullopt;
        if (close_bracket == failed_close) continue;

        line_match m;
        m.ip = std::string_view(token, static_cast<std::size_t>(p - token));
        m.timestamp = std::string_view(time, static_cast<std::size_t>(close_bracket - time));
        if (match_after_time(close_bracket + 1, end, m)) return m;
        failed_close = close_bracket;
    }
}

} // namespace

std::optional<line_match> match_line(std::string_view line)
{
    return match_with(line);
}
