// A value of the log as a terminal is given it: printable ASCII and
// well-formed UTF-8 but the C1 and bidirectional controls as they are, every
// other byte as `\xhh`, each byte on its own, around every edge of the table
// of well-formed sequences; and every string of up to three bytes, and a
// sample of four, against the plain decoder of tests/terminal_reference.h.
#include "report/terminal_text.h"

#include "terminal_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace std::string_literals;

std::string on_terminal(std::string_view text)
{
    std::string out;
    put_terminal_text(text, [&out](std::string_view piece) { out.append(piece); });
    return out;
}

TEST(TerminalText, ControlBytesAndBytesThatAreNoUtf8AreEscaped)
{
    struct text_case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const text_case cases[] = {
        {"an address", "192.0.2.1", "192.0.2.1"},
        {"printable ASCII, a backslash too", "!~[\\x1b]", "!~[\\x1b]"},
        {"ESC, BEL, a C1 CSI and DEL",
         "1.2.3.4\x1b[31mEVIL\x07\x9b"
         "2J\x7f",
         "1.2.3.4\\x1b[31mEVIL\\x07\\x9b2J\\x7f"},
        {"NUL and the other C0 controls", "\0\x01\x1f"s, "\\x00\\x01\\x1f"},
        {"lower-case hexadecimal digits", "\xab\xff", "\\xab\\xff"},
        {"two, three and four bytes", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80"},
        {"the C1 controls in UTF-8, and the first character past them",
         "\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9b\\xc2\\x9f\xc2\xa0"},
        {"the last characters of each length", "\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf",
         "\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf"},
        {"overlong forms", "\xc0\xaf\xc1\xbf\xe0\x9f\xbf\xf0\x8f\xbf\xbf",
         "\\xc0\\xaf\\xc1\\xbf\\xe0\\x9f\\xbf\\xf0\\x8f\\xbf\\xbf"},
        {"a surrogate, and the character before them", "\xed\xa0\x80\xed\x9f\xbf",
         "\\xed\\xa0\\x80\xed\x9f\xbf"},
        {"past U+10FFFF", "\xf4\x90\x80\x80\xf5\x80", "\\xf4\\x90\\x80\\x80\\xf5\\x80"},
        {"a continuation alone", "a\x80z", "a\\x80z"},
        {"cut short before ASCII", "\xf0\x9f\x98z", "\\xf0\\x9f\\x98z"},
        {"cut short at the end", "a\xe6\x97", "a\\xe6\\x97"},
        {"a character after a byte that starts none", "\xff\xc3\xa9", "\\xff\xc3\xa9"},
        {"a three-byte lead and a good second byte before ESC", "\xe2\x80\x1b[31m",
         "\\xe2\\x80\\x1b[31m"},
        {"a four-byte lead and good bytes before BEL", "\xf0\x9f\x98\x07", "\\xf0\\x9f\\x98\\x07"},
        {"the bidirectional controls",
         "\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9",
         "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x80\\xae"
         "\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
        {"the characters next to them",
         "\xd8\x9b\xd8\x9d\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa9"
         "\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
         "\xd8\x9b\xd8\x9d\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81"
         "\xaa"},
        {"empty", "", ""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(on_terminal(c.text), c.shown);
        EXPECT_EQ(all_shown_as_is(c.text), c.shown == c.text);
    }
}

void on_terminal_into(std::string_view text, std::string& out)
{
    out.clear();
    put_terminal_text(text, [&out](std::string_view piece) { out.append(piece); });
}

// Every string of one, two and three bytes: each lead with each second and
// third byte, whatever comes after a character cut short or a bad byte.
TEST(TerminalText, EveryShortStringAgreesWithAPlainDecoder)
{
    std::string text;
    std::string expected;
    std::string got;
    std::size_t differences = 0;
    for (std::size_t length = 1; length <= 3; ++length) {
        const std::uint32_t count = std::uint32_t{1} << (8 * length);
        text.assign(length, '\0');
        for (std::uint32_t bits = 0; bits < count; ++bits) {
            for (std::size_t i = 0; i < length; ++i) {
                text[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
            }
            reference_terminal_text(text, expected);
            on_terminal_into(text, got);
            if (got != expected && ++differences <= 5) {
                // The reference's text holds no byte that a terminal acts on.
                ADD_FAILURE() << "the terminal is not given " << expected;
            }
        }
    }
    EXPECT_EQ(differences, 0U);
}

// Strings of four bytes, most of them a lead of four bytes with three bytes
// of the continuation range or next to it, from a fixed seed.
TEST(TerminalText, FourByteStringsAgreeWithAPlainDecoder)
{
    std::mt19937 random(20270103);
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::uniform_int_distribution<int> lead(0xEE, 0xF8);
    std::uniform_int_distribution<int> near_continuation(0x70, 0xC8);
    std::string text(4, '\0');
    std::string expected;
    std::string got;
    std::size_t differences = 0;
    for (int sample = 0; sample < 2000000; ++sample) {
        const bool shaped = sample % 4 != 0;
        text[0] = static_cast<char>(shaped ? lead(random) : any_byte(random));
        for (std::size_t i = 1; i < 4; ++i) {
            text[i] = static_cast<char>(shaped ? near_continuation(random) : any_byte(random));
        }
        reference_terminal_text(text, expected);
        on_terminal_into(text, got);
        if (got != expected && ++differences <= 5) {
            ADD_FAILURE() << "the terminal is not given " << expected;
        }
    }
    EXPECT_EQ(differences, 0U);
}

} // namespace
