#include "report/usual_line.h"

#include <algorithm>
#include <cstring>

#include "report/byte_search.h"

namespace {

// The text from `p` that `literal` opens, or nothing.
const char* after_literal(const char* p, const char* end, std::string_view literal) noexcept
{
    if (static_cast<std::size_t>(end - p) < literal.size()) return nullptr;
    if (std::memcmp(p, literal.data(), literal.size()) != 0) return nullptr;
    return p + literal.size();
}

// A quoted field from just past its opening quote, `p`, to `close`, the next
// quote or line feed of the line: its text, and the position past that
// quote; nothing when a line feed or the text's end comes first, or when it
// is empty and may not be.
const char* quoted(const char* p, const char* close, const char* end, bool may_be_empty,
                   std::string_view& field) noexcept
{
    if (close >= end || *close != '"' || (close == p && !may_be_empty)) return nullptr;
    field = std::string_view(p, static_cast<std::size_t>(close - p));
    return close + 1;
}

std::string_view from_to(const char* begin, const char* end) noexcept
{
    return {begin, static_cast<std::size_t>(end - begin)};
}

} // namespace

std::optional<usual_fit> match_usual_line(const char* line, const char* end) noexcept
{
    usual_fit fit{};
    line_match& m = fit.match;
    const char* p = line;
    // The address: the line's first token, ended by one space.
    p = find_token_end(p, end);
    if (p == line || p >= end || *p != ' ') return std::nullopt;
    m.ip = from_to(line, p);

    p = after_literal(p, end, " - - [");
    if (p == nullptr) return std::nullopt;
    const char* close = find_byte_or_feed(p, end, ']');
    if (close == p || close >= end || *close != ']') return std::nullopt;
    m.timestamp = from_to(p, close);

    p = after_literal(close + 1, end, " \"");
    if (p == nullptr) return std::nullopt;
    p = quoted(p, find_byte_or_feed_in_blocks(p, end, '"'), end, false, m.request);
    if (p == nullptr) return std::nullopt;

    p = after_literal(p, end, " ");
    if (p == nullptr) return std::nullopt;
    const char* status = p;
    p = past_digits(p, end);
    // A field that runs to the text's end leaves no room for those after it.
    if (p == status || p >= end) return std::nullopt;
    m.status = from_to(status, p);

    p = after_literal(p, end, " ");
    if (p == nullptr) return std::nullopt;
    const char* bytes = p;
    p = past_digits(p, end);
    if (p >= end) return std::nullopt;
    if (p == bytes) {
        if (*p != '-') return std::nullopt;
        ++p;
    }
    m.bytes = from_to(bytes, p);

    p = after_literal(p, end, " \"");
    if (p == nullptr) return std::nullopt;
    p = quoted(p, find_byte_or_feed_in_blocks(p, end, '"'), end, true, m.referrer);
    if (p == nullptr) return std::nullopt;
    p = after_literal(p, end, " \"");
    if (p == nullptr) return std::nullopt;
    // The user agent is most often longer than a chunk or two.
    p = quoted(p, find_byte_or_feed_in_blocks(p, end, '"'), end, true, m.user_agent);
    if (p == nullptr) return std::nullopt;

    fit.line_end = std::min(find_feed(p, end), end);
    return fit;
}
