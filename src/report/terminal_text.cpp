// Which bytes a terminal is given as they are: in a value of the log,
// printable ASCII but the backslash; in a path, besides, the bytes of each
// well-formed UTF-8 character past ASCII, by the table of well-formed
// sequences in the Unicode standard (no overlong form, no surrogate, nothing
// past U+10FFFF), that hidden_characters.h does not list.
#include "report/terminal_text.h"

#include <algorithm>
#include <cstdint>

#include "report/hidden_characters.h"

namespace {

static_assert(
    [] {
        for (std::size_t i = 0; i < hidden_characters.size(); ++i) {
            if (hidden_characters[i].first > hidden_characters[i].last) return false;
            if (i > 0 && hidden_characters[i - 1].last + 1 >= hidden_characters[i].first) {
                return false;
            }
        }
        return hidden_characters.back().last <= 0x10FFFF;
    }(),
    "the hidden characters are ranges sorted and apart, within Unicode");

bool is_hidden(std::uint32_t point) noexcept
{
    // The first range that ends at `point` or past it.
    const auto* range = std::lower_bound(
        hidden_characters.begin(), hidden_characters.end(), point,
        [](const code_point_range& each, std::uint32_t value) { return each.last < value; });
    return range != hidden_characters.end() && range->first <= point;
}

bool is_continuation(unsigned char byte) noexcept
{
    return (byte & 0xC0u) == 0x80u;
}

// The length of the UTF-8 character that starts `text`, a byte of 0x80 or
// above first, when it is well-formed and not hidden; 0 otherwise.
std::size_t shown_character(std::string_view text) noexcept
{
    const auto byte = [text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        second_low = 0xA0;
    } else if (lead == 0xED) {
        length = 3;
        second_high = 0x9F; // past it, the surrogates
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        second_low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        second_high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < second_low || byte(1) > second_high) return 0;
    // The lead's bits of the code point: 5, 4 or 3 of them.
    std::uint32_t point = lead & (0x7Fu >> length);
    for (std::size_t at = 1; at < length; ++at) {
        if (!is_continuation(byte(at))) return 0;
        point = (point << 6) | (byte(at) & 0x3Fu);
    }
    return is_hidden(point) ? 0 : length;
}

} // namespace

std::size_t value_shown_as_is(std::string_view text) noexcept
{
    std::size_t at = 0;
    while (at < text.size() && value_byte_shown_as_is(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

std::size_t path_shown_as_is(std::string_view text) noexcept
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (value_byte_shown_as_is(byte)) {
            ++at;
            continue;
        }
        if (byte < 0x80) break;
        const std::size_t length = shown_character(text.substr(at));
        if (length == 0) break;
        at += length;
    }
    return at;
}
