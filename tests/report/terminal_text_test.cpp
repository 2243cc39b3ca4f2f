// Text as a terminal is given it. A value of the log: printable ASCII as it
// is, the backslash as `\\`, every other byte as `\xhh`. A path: printable
// ASCII and well-formed UTF-8 as they are but for the hidden characters,
// each of whose bytes is escaped, around every edge of the table of
// well-formed sequences; every code point, every string of up to three
// bytes, and a sample of four, against tests/terminal_reference.h, whose
// table of hidden characters the suite derives on its own.
#include "report/terminal_text.h"

#include "terminal_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace std::string_literals;

std::string value_on_terminal(std::string_view text)
{
    std::string out;
    put_terminal_value(text, [&out](std::string_view piece) { out.append(piece); });
    return out;
}

std::string path_on_terminal(std::string_view text)
{
    std::string out;
    put_terminal_path(text, [&out](std::string_view piece) { out.append(piece); });
    return out;
}

struct text_case {
    const char* what;
    std::string text;
    std::string shown;
};

TEST(TerminalText, ValuesShowPrintableAsciiAloneAsItIs)
{
    const text_case cases[] = {
        {"an address", "192.0.2.1", "192.0.2.1"},
        {"an IPv6 address with its zone", "fe80::1%eth0", "fe80::1%eth0"},
        {"printable ASCII", " !~[]{}\"'", " !~[]{}\"'"},
        {"a backslash, and what reads as an escape", "a\\b\\x1b", "a\\\\b\\\\x1b"},
        {"ESC, BEL, a C1 CSI and DEL",
         "1.2.3.4\x1b[31mEVIL\x07\x9b"
         "2J\x7f",
         "1.2.3.4\\x1b[31mEVIL\\x07\\x9b2J\\x7f"},
        {"NUL and the other C0 controls", "\0\x01\x1f"s, "\\x00\\x01\\x1f"},
        {"lower-case hexadecimal digits", "\xab\xff", "\\xab\\xff"},
        {"a letter of two bytes", "caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"a zero-width space inside an address", "1.1\xe2\x80\x8b.1.1", "1.1\\xe2\\x80\\x8b.1.1"},
        {"a right-to-left override",
         "\xe2\x80\xae"
         "4.3.2.1",
         "\\xe2\\x80\\xae4.3.2.1"},
        {"empty", "", ""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(value_on_terminal(c.text), c.shown);
        EXPECT_EQ(value_all_shown_as_is(c.text), c.shown == c.text);
    }
}

// Every string of one and two bytes.
TEST(TerminalText, EveryValueOfTwoBytesAgreesWithTheReference)
{
    std::string expected;
    std::size_t differences = 0;
    for (std::uint32_t bits = 0; bits < (1u << 16); ++bits) {
        const char low = static_cast<char>(bits & 0xFFu);
        const char high = static_cast<char>(bits >> 8);
        for (const std::string& text : {std::string{low, high}, std::string(1, high)}) {
            reference_value_text(text, expected);
            if (value_on_terminal(text) != expected && ++differences <= 5) {
                ADD_FAILURE() << "the terminal is not given " << expected;
            }
        }
    }
    EXPECT_EQ(differences, 0U);
}

TEST(TerminalText, PathsHideControlsAndInvisibleCharactersAndBytesThatAreNoUtf8)
{
    const text_case cases[] = {
        {"a path", "/var/log/nginx/access.log", "/var/log/nginx/access.log"},
        {"Cyrillic, Chinese and an emoji",
         "\xd0\xb6\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb \xe6\x97\xa5 \xf0\x9f\x98\x80",
         "\xd0\xb6\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb \xe6\x97\xa5 \xf0\x9f\x98\x80"},
        {"a backslash", "C:\\logs\\x1b.log", "C:\\\\logs\\\\x1b.log"},
        {"ESC, BEL, a C1 CSI and DEL",
         "a\x1b[31m\x07\x9b"
         "2J\x7f",
         "a\\x1b[31m\\x07\\x9b2J\\x7f"},
        {"the C1 controls in UTF-8, and the first character past them",
         "\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9b\\xc2\\x9f\xc2\xa0"},
        {"zero-width space, joiner and word joiner, byte order mark",
         "\xe2\x80\x8b\xe2\x80\x8d\xe2\x81\xa0\xef\xbb\xbf",
         "\\xe2\\x80\\x8b\\xe2\\x80\\x8d\\xe2\\x81\\xa0\\xef\\xbb\\xbf"},
        {"soft hyphen, line and paragraph separators", "\xc2\xad\xe2\x80\xa8\xe2\x80\xa9",
         "\\xc2\\xad\\xe2\\x80\\xa8\\xe2\\x80\\xa9"},
        {"U+206A, U+206F, an annotation mark and the Hangul filler",
         "\xe2\x81\xaa\xe2\x81\xaf\xef\xbf\xb9\xe3\x85\xa4",
         "\\xe2\\x81\\xaa\\xe2\\x81\\xaf\\xef\\xbf\\xb9\\xe3\\x85\\xa4"},
        {"a tag character, and an unassigned default-ignorable one", "\xf3\xa0\x81\x81\xe2\x81\xa5",
         "\\xf3\\xa0\\x81\\x81\\xe2\\x81\\xa5"},
        {"the bidirectional controls",
         "\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9",
         "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x80\\xae"
         "\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
        {"the characters next to hidden ones",
         "\xd8\x9b\xd8\x9d\xe2\x80\x8a\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\x9f\xe2\x81\xb0",
         "\xd8\x9b\xd8\x9d\xe2\x80\x8a\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\x9f\xe2\x81"
         "\xb0"},
        {"the last characters of each length", "\xdf\xbf\xef\xbf\xbd\xf4\x8f\xbf\xbf",
         "\xdf\xbf\xef\xbf\xbd\xf4\x8f\xbf\xbf"},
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
        {"empty", "", ""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(path_on_terminal(c.text), c.shown);
        std::string reference;
        EXPECT_TRUE(reference_path_text(c.text, reference));
        EXPECT_EQ(reference, c.shown);
    }
}

void path_on_terminal_into(std::string_view text, std::string& out)
{
    out.clear();
    put_terminal_path(text, [&out](std::string_view piece) { out.append(piece); });
}

// Appends the UTF-8 form of `point` to `out`.
void append_utf8(std::uint32_t point, std::string& out)
{
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

// Every code point, between two letters, that both versions of Unicode
// assign or neither does: the table made from the data files and the
// reference derived apart must hide the same characters.
TEST(TerminalText, EveryCodePointOfAPathAgreesWithTheReference)
{
    std::string text;
    std::string expected;
    std::string got;
    std::size_t compared = 0;
    std::size_t differences = 0;
    for (std::uint32_t point = 0; point <= 0x10FFFF; ++point) {
        if (!reference_compares(point)) continue;
        text.clear();
        text.push_back('a');
        append_utf8(point, text);
        text.push_back('z');
        ASSERT_TRUE(reference_path_text(text, expected));
        path_on_terminal_into(text, got);
        ++compared;
        if (got != expected && ++differences <= 5) {
            ADD_FAILURE() << "U+" << std::hex << std::uppercase << point
                          << ": the terminal is not given " << expected;
        }
    }
    EXPECT_EQ(differences, 0U);
    // All but the few hundred code points that one version alone assigns.
    EXPECT_GT(compared, 0x110000U - 20000U);
}

// Every string of one, two and three bytes: each lead with each second and
// third byte, whatever comes after a character cut short or a bad byte.
TEST(TerminalText, EveryShortPathAgreesWithTheReference)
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
            if (!reference_path_text(text, expected)) continue;
            path_on_terminal_into(text, got);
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
TEST(TerminalText, FourBytePathsAgreeWithTheReference)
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
        if (!reference_path_text(text, expected)) continue;
        path_on_terminal_into(text, got);
        if (got != expected && ++differences <= 5) {
            ADD_FAILURE() << "the terminal is not given " << expected;
        }
    }
    EXPECT_EQ(differences, 0U);
}

} // namespace
