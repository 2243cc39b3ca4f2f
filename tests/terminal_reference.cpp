/*
 * Builds the expected terminal text for log values and paths, escaping each byte that may not pass
 * as it is. Both text functions clear `out` first and share one escape routine, but only the path
 * one decodes characters and looks them up in tables. Those tables are unpacked into flag vectors
 * on first use and kept for later calls.
 */
#include "terminal_reference.h"

#include "hidden_reference.h"

#include <cstddef>
#include <vector>

namespace {

// One flag for each code point: whether `ranges` lists it.
template <std::size_t Size>
std::vector<bool> flags_of(const std::array<reference_range, Size>& ranges)
{
    // 0x110000 slots cover U+0000 to U+10FFFF; a range must not end past that, since the loop
    // below writes without a bounds check.
    std::vector<bool> flags(0x110000, false);
    for (const reference_range& range : ranges) {
        for (std::uint32_t point = range.first; point <= range.last; ++point) flags[point] = true;
    }
    return flags;
}

bool hidden(std::uint32_t point)
{
    static const std::vector<bool> flags = flags_of(reference_hidden);
    // The index is unchecked, so `point` must be one that decoded() accepted.
    return flags[point];
}

// The character that starts at `at`, with its length in bytes in `length`,
// 0 when the bytes there are no well-formed UTF-8.
std::uint32_t decoded(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::uint32_t point = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        point = lead & 0x07u;
    } else {
        length = 0;
        return 0;
    }
    if (at + length > text.size()) {
        length = 0;
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u) {
            length = 0;
            return 0;
        }
        point = (point << 6) | (next & 0x3Fu);
    }
    // Smallest point allowed for each length. C0 AF decodes to 0x2F, below 0x80, so it is refused
    // as overlong. `point` is still returned then, so callers must test `length` first.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
        length = 0;
    }
    return point;
}

void escape(unsigned char byte, std::string& out)
{
    constexpr char hex[] = "0123456789abcdef";
    out += '\\';
    if (byte == '\\') {
        out += '\\';
        return;
    }
    out += 'x';
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
}

} // namespace

bool reference_compares(std::uint32_t point)
{
    static const std::vector<bool> apart = flags_of(reference_not_compared);
    return point > 0x10FFFF || !apart[point];
}

void reference_value_text(std::string_view text, std::string& out)
{
    out.clear();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
            out += c;
        } else {
            escape(byte, out);
        }
    }
}

bool reference_path_text(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        const std::uint32_t point = decoded(text, at, length);
        if (length > 0 && !reference_compares(point)) return false;
        if (length > 0 && point != '\\' && !hidden(point)) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        // Only one byte is consumed, so decoding restarts at the next: E2 82 41 gives `\xe2\x82A`.
        // A hidden character is escaped whole this way, as its continuation bytes cannot start a
        // character.
        escape(static_cast<unsigned char>(text[at]), out);
        ++at;
    }
    return true;
}
