#include "report/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The lines of `text`, each checked to be a view of the text itself: the
// bytes right after the line feed that ended the line before it.
std::vector<std::string> split(std::string_view text)
{
    std::vector<std::string> lines;
    const char* expected_start = text.data();
    for_each_line(text, [&](std::string_view line) {
        EXPECT_EQ(line.data(), expected_start) << "line " << lines.size() << " is not where it stands in the text";
        expected_start = line.data() + line.size() + 1;
        lines.emplace_back(line);
    });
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

} // namespace
