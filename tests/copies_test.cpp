// The copies of the report's layout and of the rule lists that live outside
// src/ and are not generated from it, held against report_layout.h and
// user_agent_rules.h: the blocks that the README, the manual page and the
// Windows README show, with the column where their summaries cut a label,
// and the fuzzer's dictionary and seeds. (The manual page's rule tables and
// its example block have tests of their own, in man_page_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "block_text.h"
#include "records/user_agent_rules.h"
#include "regex_reference.h"
#include "report/report_layout.h"

namespace {

const std::filesystem::path source_dir = LOGREPORT_SOURCE_DIR;

std::string read_source(const char* path)
{
    std::ifstream in(source_dir / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The label of the row that shows `field`.
std::string label_of(block_field field)
{
    const auto row = std::find_if(block_lines.begin(), block_lines.end(),
                                  [field](const block_line& line) { return line.field == field; });
    return row == block_lines.end() ? std::string() : std::string(row->label);
}

// A document that shows blocks of the report, each line after `indent`, and
// the texts of its example that count on the width of the browser's label.
struct document {
    const char* path;
    std::string_view indent;
    bool shows_block;
    std::vector<std::string> summary;
};

std::vector<document> documents()
{
    const std::string browser = label_of(block_field::browser);
    const std::string column = std::to_string(browser.size() + 1);
    return {
        {"README.md", "", true, {"grep '^" + browser + "' | cut -c " + column + "-"}},
        {"man/logreport.1.in",
         "",
         false,
         {"grep \\(aq\\(ha" + browser + "\\(aq |", "cut \\-c " + column + "\\-",
          "Its values begin in column " + column + ","}},
        {"packaging/windows/README.txt.in",
         "  ",
         true,
         {"Select-String '^" + browser + "'", "Substring(" + std::to_string(browser.size()) + ")"}},
    };
}

TEST(Copies, DocumentsShowTheLayoutAndCutAtItsColumn)
{
    // The documents speak of one column for every value but the number's.
    for (const block_line& row : block_lines) {
        if (row.field == block_field::number) continue;
        EXPECT_EQ(row.label.size(), label_of(block_field::browser).size())
            << "\"" << row.label << "\" does not end where the other labels end";
    }
    for (const document& d : documents()) {
        SCOPED_TRACE(d.path);
        const std::string text = read_source(d.path);
        ASSERT_FALSE(text.empty()) << "cannot read " << (source_dir / d.path);
        if (d.shows_block) {
            EXPECT_EQ(example_block_difference(text, d.indent), "");
        }
        for (const std::string& piece : d.summary) {
            EXPECT_NE(text.find(piece), std::string::npos) << "no \"" << piece << "\"";
        }
    }
}

// The dictionary's entries named os_* and browser_*, in order, are the
// markers of the two lists, so that the fuzzer can put every marker together.
TEST(Copies, FuzzDictionaryHoldsEveryMarker)
{
    const std::string text = read_source("fuzz/match.dict");
    ASSERT_FALSE(text.empty());
    std::vector<std::string> os;
    std::vector<std::string> browser;
    for (std::string_view line : split(text, '\n')) {
        const std::size_t equals = line.find("=\"");
        if (equals == std::string_view::npos || !line.ends_with('"')) continue;
        const std::string value(line.substr(equals + 2, line.size() - equals - 3));
        if (line.starts_with("os_")) os.push_back(value);
        if (line.starts_with("browser_")) browser.push_back(value);
    }
    std::vector<std::string> os_markers;
    for (const user_agent_rule& rule : os_rules) os_markers.emplace_back(rule.marker);
    std::vector<std::string> browser_markers;
    for (const user_agent_rule& rule : browser_rules) browser_markers.emplace_back(rule.marker);
    EXPECT_EQ(os, os_markers);
    EXPECT_EQ(browser, browser_markers);
}

// The seed of one line per label gives every label of both lists and both
// fallbacks.
TEST(Copies, FuzzSeedGivesEveryLabel)
{
    const std::string text = read_source("fuzz/corpus/fit_every_label");
    ASSERT_FALSE(text.empty());
    std::set<std::string_view> os;
    std::set<std::string_view> browser;
    for (std::string_view line : reference_lines(text)) {
        const std::optional<line_match> fit = regex_line_match(line);
        ASSERT_TRUE(fit) << line;
        os.insert(walk_rules(os_rules, os_fallback, fit->user_agent));
        browser.insert(walk_rules(browser_rules, browser_fallback, fit->user_agent));
    }
    for (const user_agent_rule& rule : os_rules) EXPECT_TRUE(os.contains(rule.label)) << rule.label;
    EXPECT_TRUE(os.contains(os_fallback));
    for (const user_agent_rule& rule : browser_rules) {
        EXPECT_TRUE(browser.contains(rule.label)) << rule.label;
    }
    EXPECT_TRUE(browser.contains(browser_fallback));
}

} // namespace
