// WTF-8 and UTF-16 as the Windows parts convert them: every kind of
// character both ways, a surrogate without its pair too, and what becomes
// of bytes that are no WTF-8.
#include "platform/windows/wtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string bytes_of(const heap_array<char>& text)
{
    return {text.data.get(), text.size - 1};
}

std::wstring units_of(const heap_array<wchar_t>& text)
{
    return {text.data.get(), text.size - 1};
}

TEST(Wtf8Windows, ConvertsBothWaysUnitForUnit)
{
    struct text_case {
        const char* name;
        std::wstring utf16;
        std::string wtf8;
    };
    const text_case cases[] = {
        {"empty", L"", ""},
        {"ASCII", L"access.log", "access.log"},
        {"two bytes", L"caf\u00e9 \u07ff", "caf\xc3\xa9 \xdf\xbf"},
        {"three bytes", L"\u65e5\u5fd7 \u0444\u0430\u0439\u043b \u0800 \uffff",
         "\xe6\x97\xa5\xe5\xbf\x97 \xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb \xe0\xa0\x80 \xef\xbf\xbf"},
        {"a pair: four bytes", L"\xd83d\xde00 \xd800\xdc00 \xdbff\xdfff",
         "\xf0\x9f\x98\x80 \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf"},
        {"a lone high surrogate", L"a\xd800z", "a\xed\xa0\x80z"},
        {"a lone low surrogate", L"a\xdfffz", "a\xed\xbf\xbfz"},
        {"a high surrogate at the end", L"log\xdbff", "log\xed\xaf\xbf"},
        {"a low surrogate at the start", L"\xdc00log", "\xed\xb0\x80log"},
        {"low before high: no pair", L"\xdc00\xd800", "\xed\xb0\x80\xed\xa0\x80"},
        {"two highs, then a low: one lone, one pair", L"\xd800\xd800\xdc00",
         "\xed\xa0\x80\xf0\x90\x80\x80"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        const heap_array<char> wtf8 = wtf8_of(c.utf16.c_str());
        ASSERT_TRUE(wtf8.data);
        EXPECT_EQ(bytes_of(wtf8), c.wtf8);
        const heap_array<wchar_t> back = utf16_of(c.wtf8.c_str());
        ASSERT_TRUE(back.data);
        EXPECT_EQ(units_of(back), c.utf16);
    }
}

TEST(Wtf8Windows, BytesThatAreNoWtf8BecomeTheReplacementCharacter)
{
    struct bytes_case {
        const char* name;
        std::string bytes;
        std::wstring utf16;
    };
    const bytes_case cases[] = {
        {"a byte that starts nothing", "a\xffz", L"a\xfffdz"},
        {"a continuation alone", "a\x80z", L"a\xfffdz"},
        {"cut short at the end", "a\xe6\x97", L"a\xfffd"},
        {"cut short before ASCII", "\xf0\x9f\x98z", L"\xfffdz"},
        {"an overlong slash", "\xc0\xaf", L"\xfffd\xfffd"},
        {"an overlong three bytes", "\xe0\x80\xaf", L"\xfffd\xfffd\xfffd"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", L"\xfffd\xfffd\xfffd\xfffd"},
        {"a pair in two three-byte forms", "\xed\xa0\x80\xed\xb0\x80", std::wstring(6, L'\xfffd')},
        {"U+10FFFF so, between others", "a\xed\xaf\xbf\xed\xbf\xbfz",
         L"a" + std::wstring(6, L'\xfffd') + L"z"},
        {"a high surrogate, then a low one cut short", "\xed\xa0\x80\xed\xb0", L"\xd800\xfffd"},
    };
    for (const bytes_case& c : cases) {
        SCOPED_TRACE(c.name);
        const heap_array<wchar_t> wide = utf16_of(c.bytes.c_str());
        ASSERT_TRUE(wide.data);
        EXPECT_EQ(units_of(wide), c.utf16);
    }
}

} // namespace
