// Which bytes a terminal is given as they are: printable ASCII, and the
// bytes of each well-formed UTF-8 character past U+009F, by the table of
// well-formed sequences in the Unicode standard (no overlong form, no
// surrogate, nothing past U+10FFFF), but for the bidirectional controls.
#include "report/terminal_text.h"

namespace {

bool is_printable_ascii(unsigned char byte) noexcept
{
    return byte >= 0x20 && byte < 0x7F;
}

bool is_continuation(unsigned char byte) noexcept
{
    return (byte & 0xC0u) == 0x80u;
}

// Whether the well-formed character of `length` bytes that starts `text` is
// one of the controls that reorder the text around them: U+061C, U+200E,
// U+200F, U+202A to U+202E and U+2066 to U+2069. They would let a value
// display as another one, its characters shown in a different order.
bool is_bidi_control(std::string_view text, std::size_t length) noexcept
{
    const auto byte = [text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    if (length == 2) return byte(0) == 0xD8 && byte(1) == 0x9C;
    if (length != 3 || byte(0) != 0xE2) return false;
    const unsigned char last = byte(2);
    if (byte(1) == 0x80) return last == 0x8E || last == 0x8F || (last >= 0xAA && last <= 0xAE);
    return byte(1) == 0x81 && last >= 0xA6 && last <= 0xA9;
}

// The length of the UTF-8 character that starts `text`, a byte of 0x80 or
// above first, when it is well-formed and no C1 or bidirectional control; 0
// otherwise.
std::size_t shown_character(std::string_view text) noexcept
{
    const auto byte = [text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead == 0xC2) {
        length = 2;
        second_low = 0xA0; // C2 80 to C2 9F are the C1 controls
    } else if (lead >= 0xC3 && lead <= 0xDF) {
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
    for (std::size_t at = 2; at < length; ++at) {
        if (!is_continuation(byte(at))) return 0;
    }
    return is_bidi_control(text, length) ? 0 : length;
}

} // namespace

std::size_t shown_as_is(std::string_view text) noexcept
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (is_printable_ascii(byte)) {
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
