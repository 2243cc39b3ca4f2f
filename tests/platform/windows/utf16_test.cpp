// UTF-8 and UTF-16 as the Windows parts convert them: every character of
// any plane both ways, and what becomes of text that is no valid encoding.
#include "utf16_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string utf8(const heap_array<char>& text)
{
    return {text.data.get(), text.size - 1};
}

std::wstring utf16(const heap_array<wchar_t>& text)
{
    return {text.data.get(), text.size - 1};
}

TEST(Utf16Windows, ConvertsEveryPlaneBothWays)
{
    struct text_case {
        const char8_t* utf8;
        const wchar_t* utf16;
    };
    const text_case cases[] = {
        {u8"", L""},
        {u8"access.log", L"access.log"},
        {u8"日志 файл.log", L"\u65e5\u5fd7 \u0444\u0430\u0439\u043b.log"},
        {u8"😀 a\u00e9", L"\xd83d\xde00 a\u00e9"}, // a pair of surrogates, two units for one character
    };
    for (const text_case& c : cases) {
        const char* bytes = reinterpret_cast<const char*>(c.utf8);
        SCOPED_TRACE(bytes);
        const heap_array<wchar_t> wide = utf16_of(bytes);
        ASSERT_TRUE(wide.data);
        EXPECT_EQ(utf16(wide), c.utf16);
        const heap_array<char> back = utf8_of(c.utf16);
        ASSERT_TRUE(back.data);
        EXPECT_EQ(utf8(back), bytes);
    }
}

TEST(Utf16Windows, InvalidPiecesBecomeTheReplacementCharacter)
{
    const heap_array<char> lone_surrogate = utf8_of(L"a\xd800z");
    ASSERT_TRUE(lone_surrogate.data);
    EXPECT_EQ(utf8(lone_surrogate), "a\xef\xbf\xbdz");
    const heap_array<wchar_t> stray_byte = utf16_of("a\xffz");
    ASSERT_TRUE(stray_byte.data);
    EXPECT_EQ(utf16(stray_byte), L"a\xfffdz");
}

} // namespace
