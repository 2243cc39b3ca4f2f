// The quick path's code (usual_line.h), included by the one file of each
// build of it, after that file named its vector unit
// (records/vector_variant.h); every function here is of that build alone.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/byte_search.h"
#include "records/line_matcher.h"
#include "records/log_entry.h"
#include "records/simd8.h"
#include "records/user_agent_memo.h"
#include "records/usual_line.h"
#include "records/vector_variant.h"

inline namespace LOGREPORT_SIMD_VARIANT {
namespace usual_line_path {

// The text from `p` that `literal` opens, or nothing.
inline const char* after_literal(const char* p, const char* end, std::string_view literal) noexcept
{
    if (static_cast<std::size_t>(end - p) < literal.size()) return nullptr;
    if (std::memcmp(p, literal.data(), literal.size()) != 0) return nullptr;
    return p + literal.size();
}

// A quoted field from just past its opening quote, `p`, to `close`, the next
// quote or line feed of the line that a search gave: its text, and the
// position past that quote; nothing when a line feed or the text's end comes
// first, or when it is empty and may not be.
inline const char* field_closed_at(const char* p, const char* close, const char* end,
                                   bool may_be_empty, std::string_view& field) noexcept
{
    if (close >= end || *close != '"' || (close == p && !may_be_empty)) return nullptr;
    field = std::string_view(p, static_cast<std::size_t>(close - p));
    return close + 1;
}

// The length of the run of set bits of `mask` from bit `i`.
inline unsigned run_from(std::uint64_t mask, unsigned i) noexcept
{
    return i < 64 ? static_cast<unsigned>(std::countr_one(mask >> i)) : 0;
}

// The fit of the line at `line` in `m`, and the line's end; null when the
// line must go the general way.
[[gnu::always_inline]] inline const char* usual_line_end(const char* line, const char* end,
                                                         line_match& m) noexcept
{
    const char* p = line;
    // The address: the line's first token, ended by one space.
    p = find_token_end(p, end);
    if (p == line || p >= end || *p != ' ') return nullptr;
    m.ip = text_between(line, p);

    p = after_literal(p, end, " - - [");
    if (p == nullptr) return nullptr;
    const char* close = find_byte_or_feed(p, end, ']');
    if (close == p || close >= end || *close != ']') return nullptr;
    m.timestamp = text_between(p, close);

    p = after_literal(close + 1, end, " \"");
    if (p == nullptr) return nullptr;
    p = field_closed_at(p, find_byte_or_feed_in_blocks(p, end, '"'), end, false, m.request);
    if (p == nullptr) return nullptr;

    // ` STATUS SIZE "` and most referrers fit in the block past the request:
    // its masks of digits and of quotes give the status, the size and the
    // referrer's end by bit arithmetic, with no search that waits on the one
    // before. A position at or past `end` means none, as for a search; a run
    // that reaches the block's end leaves the line to the general way.
    // The block, read from before the text's end, stays within its padding.
    assert(p <= end);
    const std::uint64_t digits =
        simd8::block_mask(p, [](simd8::chunk bytes) { return simd8::within(bytes, '0', '9'); });
    const std::uint64_t quotes = simd8::block_mask(
        p, [](simd8::chunk bytes) { return simd8::equal(bytes, '"') | simd8::equal(bytes, '\n'); });
    // The status from offset 1, after one space; the spaces are tested once
    // the positions are known to be in the block and before the text's end.
    const unsigned status_end = 1 + run_from(digits, 1);
    const unsigned size_begin = status_end + 1;
    unsigned size_end = size_begin + run_from(digits, size_begin);
    // The size: digits, or else one dash.
    const bool dash = size_end == size_begin;
    size_end += dash ? 1 : 0;
    if (size_end + 1 >= simd8::block_size || p + size_end + 1 >= end || status_end == 1 ||
        p[0] != ' ' || p[status_end] != ' ' || (dash && p[size_begin] != '-') ||
        p[size_end] != ' ' || p[size_end + 1] != '"') {
        return nullptr;
    }
    m.status = text_between(p + 1, p + status_end);
    m.bytes = text_between(p + size_begin, p + size_end);
    const unsigned referrer = size_end + 2;
    const std::uint64_t referrer_quotes = referrer < simd8::block_size ? quotes >> referrer : 0;
    const char* const block = p;
    p += referrer;
    // The referrer's end is taken from the mask only when the mask holds it:
    // an empty mask would put it a whole block on, past the padding.
    if (referrer_quotes != 0) {
        close = p + std::countr_zero(referrer_quotes);
    } else {
        // None before the text's end, or a search from the next block.
        if (end - block <= simd8::block_size) return nullptr;
        close = find_byte_or_feed_in_blocks(block + simd8::block_size, end, '"');
    }
    p = field_closed_at(p, close, end, true, m.referrer);
    if (p == nullptr) return nullptr;
    p = after_literal(p, end, " \"");
    if (p == nullptr) return nullptr;
    // The user agent is most often longer than a chunk or two.
    p = field_closed_at(p, find_byte_or_feed_in_blocks(p, end, '"'), end, true, m.user_agent);
    if (p == nullptr) return nullptr;

    // Most lines end right after the agent's quote.
    return p < end && *p == '\n' ? p : std::min(find_feed(p, end), end);
}

// fit_usual_lines (usual_line.h) in this build. The fit of each line stays
// in registers: only its record is stored.
inline usual_run fit_lines(std::string_view text, const char* line, usual_records out) noexcept
{
    const char* const end = text.data() + text.size();
    std::size_t count = 0;
    while (count < out.room && line != end) {
        line_match m;
        const char* const line_end = usual_line_end(line, end, m);
        if (line_end == nullptr) break;
        out.entries[count] =
            make_entry(static_cast<std::size_t>(m.ip.data() - text.data()), m.ip.size(),
                       static_cast<std::size_t>(m.status.data() - text.data()), m.status.size(),
                       out.classify(out.memo, m.user_agent));
        ++count;
        line = line_end == end ? end : line_end + 1;
    }
    return {line, count};
}

} // namespace usual_line_path
} // namespace LOGREPORT_SIMD_VARIANT

// The AVX2 build's fit_usual_lines and match_usual_line
// (usual_line_avx2.cpp), which usual_line.cpp takes where the processor runs
// them.
usual_run fit_usual_lines_avx2(std::string_view text, const char* line, usual_records out) noexcept;
const char* match_usual_line_avx2(const char* line, const char* end, line_match& fit) noexcept;
