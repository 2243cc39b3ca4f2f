// A value of the log as a terminal is given it: printable ASCII and
// well-formed UTF-8 but the C1 controls as they are, every other byte as
// `\xhh`, each byte on its own, around every edge of the table of
// well-formed sequences.
#include "report/terminal_text.h"

#include <gtest/gtest.h>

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
        {"empty", "", ""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(on_terminal(c.text), c.shown);
        EXPECT_EQ(all_shown_as_is(c.text), c.shown == c.text);
    }
}

} // namespace
