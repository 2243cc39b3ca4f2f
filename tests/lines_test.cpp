#include "lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> split(std::string_view text)
{
    std::vector<std::string> lines;
    for_each_line(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

struct split_case {
    std::string_view text;
    std::vector<std::string> lines;
};

TEST(Lines, SplitAtLineFeedsOnly)
{
    using namespace std::string_view_literals;
    const split_case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\na", {"", "a"}},
        {"a\r\nb\r\n", {"a\r", "b\r"}},
        {"a\rb\r", {"a\rb\r"}},
        {"\r", {"\r"}},
        {"a\0b\nc"sv, {std::string("a\0b", 3), "c"}},
        {"\v\f\n\t", {"\v\f", "\t"}},
    };
    for (const split_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(split(c.text), c.lines);
        EXPECT_EQ(count_lines(c.text), c.lines.size());
    }
}

TEST(Lines, ViewsPointIntoTheText)
{
    const std::string text = "one\ntwo";
    std::vector<const char*> starts;
    for_each_line(text, [&starts](std::string_view line) { starts.push_back(line.data()); });
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], text.data());
    EXPECT_EQ(starts[1], text.data() + 4);
}

} // namespace
