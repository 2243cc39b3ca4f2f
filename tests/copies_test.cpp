// The copies of the report's layout and of the rule lists that live outside
// src/ and are not generated from it, held against report_layout.h and
// user_agent_rules.h: the blocks that the README, the manual page and the
// Windows README show, with the column where their summaries cut a label,
// and the fuzzer's dictionary and seeds. Every example of log lines and
// their report is held, value for value, to the report that the tool's
// searcher and block writer give for those lines, and the std::regex
// reference with them. (The manual page's rule tables have tests of their
// own, in man_page_test.cpp.)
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
#include "entry_fields.h"
#include "memory/memory_budget.h"
#include "padded_text.h"
#include "records/searcher.h"
#include "records/user_agent_rules.h"
#include "regex_reference.h"
#include "report/hidden_characters.h"
#include "report/printer.h"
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
        {"README.md", "", true, {"grep -a '^" + browser + "' | cut -c " + column + "-"}},
        {"man/logreport.1.in",
         "",
         false,
         {"grep \\-a \\(aq\\(ha" + browser + "\\(aq |", "cut \\-c " + column + "\\-",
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

// The words for a line of the block in the documents' prose, which says what
// a block holds: the block itself for the number, and a noun for each field.
std::string_view prose_of(block_field field)
{
    switch (field) {
    case block_field::number:
        return "a numbered block";
    case block_field::ip:
        return "the client address";
    case block_field::os:
        return "the operating-system family";
    case block_field::browser:
        return "the browser family";
    case block_field::status:
        return "the status code";
    }
    return {};
}

// The text with each run of whitespace as one space, as prose reads.
std::string flattened(std::string_view text)
{
    std::string flat;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (!space) {
            flat.push_back(c);
        } else if (!flat.empty() && flat.back() != ' ') {
            flat.push_back(' ');
        }
    }
    return flat;
}

// The opening lines of the READMEs and the packages' description list what a
// block holds in the layout's order: "a numbered block with the client
// address, ... and the status code".
TEST(Copies, ProseListsTheFieldsOfTheLayout)
{
    static_assert(block_lines.size() >= 3 && block_lines.front().field == block_field::number);
    std::string list = std::string(prose_of(block_field::number)) + " with ";
    for (std::size_t row = 1; row < block_lines.size(); ++row) {
        const std::string_view words = prose_of(block_lines[row].field);
        EXPECT_FALSE(words.empty())
            << "row " << row + 1 << " (\"" << block_lines[row].label
            << "\") has no words: give them in prose_of, then in the documents below";
        if (row > 1) list += row + 1 == block_lines.size() ? " and " : ", ";
        list += words;
    }
    for (const char* path : {"README.md", "packaging/linux/README.in",
                             "packaging/windows/README.txt.in", "cmake/packaging.cmake"}) {
        const std::string text = read_source(path);
        ASSERT_FALSE(text.empty()) << "cannot read " << (source_dir / path);
        EXPECT_NE(flattened(text).find(list), std::string::npos)
            << path << " does not say what a block holds as \"" << list << "\"";
    }
}

// A document's example: log lines and the report it shows for them.
struct shown_example {
    std::size_t line = 0;            // of the report's first line, counted from 1
    std::string log;                 // the lines, each with its line feed
    std::vector<std::string> report; // as shown, without trailing empty lines
    bool in_part = false;            // the report is shown up to a line "..."
};

// A code block of a document: the number of its first line and its lines.
struct code_block {
    std::size_t line = 0;
    std::vector<std::string> lines;
};

bool opens_report(const std::vector<std::string>& lines)
{
    return !lines.empty() && lines.front().starts_with(block_lines.front().label);
}

bool has_prompt(const code_block& block)
{
    return std::any_of(block.lines.begin(), block.lines.end(), [](const std::string& line) {
        return line.starts_with("$ ") || line.starts_with("PS> ");
    });
}

void drop_trailing_empty_lines(std::vector<std::string>& lines)
{
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
}

// The lines as a log; in the manual page a line that begins with four spaces
// goes on with the line above, which the page cannot show whole.
std::string log_of(const std::vector<std::string>& lines, bool wrapped)
{
    std::string log;
    for (const std::string& line : lines) {
        if (wrapped && line.starts_with("    ") && !log.empty()) {
            log.back() = ' ';
            log.append(line.substr(line.find_first_not_of(' ')));
        } else {
            log.append(line);
        }
        log.push_back('\n');
    }
    return log;
}

// An example of log lines shown in one block and the report in the next
// block that opens with a block of the report.
std::vector<shown_example> paired_examples(const std::vector<code_block>& blocks, bool wrapped)
{
    std::vector<shown_example> examples;
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (!opens_report(blocks[i].lines) || has_prompt(blocks[i - 1])) continue;
        shown_example example{.line = blocks[i].line,
                              .log = log_of(blocks[i - 1].lines, wrapped),
                              .report = blocks[i].lines};
        drop_trailing_empty_lines(example.report);
        examples.push_back(std::move(example));
    }
    return examples;
}

// A transcript: `$ COMMAND` lines, each followed by its output. A command
// that runs the tool on `<(EARLIER)` shows the report of the output of
// EARLIER, an earlier command of the same block.
std::vector<shown_example> transcript_examples(const code_block& block)
{
    struct step {
        std::string command;
        std::size_t line = 0;
        std::vector<std::string> output;
    };
    std::vector<step> steps;
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const std::string& line = block.lines[i];
        if (line.starts_with("$ ")) {
            steps.push_back({.command = line.substr(2), .line = block.line + i + 1, .output = {}});
        } else if (!steps.empty()) {
            steps.back().output.push_back(line);
        }
    }
    std::vector<shown_example> examples;
    const std::string_view tool_on = "logreport <(";
    for (const step& s : steps) {
        const std::size_t at = s.command.find(tool_on);
        if (at == std::string::npos || !s.command.ends_with(')')) continue;
        const std::string input =
            s.command.substr(at + tool_on.size(), s.command.size() - at - tool_on.size() - 1);
        const auto earlier = std::find_if(steps.begin(), steps.end(),
                                          [&input](const step& e) { return e.command == input; });
        if (earlier == steps.end()) continue;
        shown_example example{
            .line = s.line, .log = log_of(earlier->output, false), .report = s.output};
        drop_trailing_empty_lines(example.report);
        examples.push_back(std::move(example));
    }
    return examples;
}

// The blocks of `text` between a line that `opens` and one that `closes`
// (the same kind of line, for a fence), each line as `read` gives it.
template <class Opens, class Closes, class Read>
std::vector<code_block> blocks_between(std::string_view text, Opens opens, Closes closes, Read read)
{
    std::vector<code_block> blocks;
    bool inside = false;
    const std::vector<std::string_view> lines = split(text, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (inside ? closes(lines[i]) : opens(lines[i])) {
            inside = !inside;
            if (inside) blocks.push_back({.line = i + 2, .lines = {}});
        } else if (inside) {
            blocks.back().lines.push_back(read(lines[i]));
        }
    }
    return blocks;
}

// README.md: the blocks between ``` fences.
std::vector<shown_example> markdown_examples(std::string_view text)
{
    const auto fence = [](std::string_view line) { return line.starts_with("```"); };
    const std::vector<code_block> blocks =
        blocks_between(text, fence, fence, [](std::string_view line) { return std::string(line); });
    std::vector<shown_example> examples = paired_examples(blocks, false);
    for (const code_block& block : blocks) {
        if (!has_prompt(block)) continue;
        for (shown_example& example : transcript_examples(block)) {
            examples.push_back(std::move(example));
        }
    }
    return examples;
}

// The line as the reader of the manual page sees it: the page's escapes
// read, and any other backslash left for the comparison to show.
std::string unescaped(std::string_view line)
{
    static constexpr std::pair<std::string_view, std::string_view> escapes[] = {
        {"\\-", "-"}, {"\\e", "\\"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\(ha", "^"}};
    std::string text;
    while (!line.empty()) {
        const auto escape =
            std::find_if(std::begin(escapes), std::end(escapes),
                         [line](const auto& pair) { return line.starts_with(pair.first); });
        if (escape == std::end(escapes)) {
            text.push_back(line.front());
            line.remove_prefix(1);
        } else {
            text.append(escape->second);
            line.remove_prefix(escape->first.size());
        }
    }
    return text;
}

// The manual page: the blocks between .EX and .EE.
std::vector<shown_example> roff_examples(std::string_view text)
{
    return paired_examples(blocks_between(
                               text, [](std::string_view line) { return line == ".EX"; },
                               [](std::string_view line) { return line == ".EE"; }, unescaped),
                           true);
}

// The Windows README: what `> logreport.exe access.log` prints, indented by
// two spaces, up to "..."; its access.log is examples/access.log.
std::vector<shown_example> console_examples(std::string_view text)
{
    std::vector<shown_example> examples;
    const std::vector<std::string_view> lines = split(text, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "  > logreport.exe access.log") continue;
        shown_example example{
            .line = i + 2, .log = read_source("examples/access.log"), .report = {}};
        for (std::size_t at = i + 1; at < lines.size(); ++at) {
            const std::string_view line = lines[at];
            if (line == "  ...") {
                example.in_part = true;
                break;
            }
            if (!line.empty() && !line.starts_with("  ")) break;
            example.report.emplace_back(line.substr(std::min<std::size_t>(line.size(), 2)));
        }
        drop_trailing_empty_lines(example.report);
        examples.push_back(std::move(example));
    }
    return examples;
}

// The tool's report of `log`: its searcher's records, written block by
// block by its block writer.
std::string tool_report(std::string_view log)
{
    memory_budget budget = unlimited_memory;
    const std::optional<searched_log> searched = search_log(padded_buffer(log), budget);
    if (!searched) return "(out of memory)";
    std::string report;
    for (std::size_t i = 0; i < searched->entries.size; ++i) {
        const entry_fields f = fields_of(*searched, i);
        put_entry_block(i + 1, {.ip = f.ip, .os = f.os, .browser = f.browser, .status = f.status},
                        [&report](std::string_view piece) { report.append(piece); });
    }
    return report;
}

// Empty when `example` of the document at `path` shows the report of its
// lines, line for line; otherwise the first line that differs, as PATH:LINE.
std::string example_difference(std::string_view path, const shown_example& example)
{
    const std::string where = std::string(path) + ":";
    const std::string report = tool_report(example.log);
    if (report != reference_report(example.log)) {
        return where + std::to_string(example.line) +
               ": the tool and the std::regex reference differ on the lines shown";
    }
    std::vector<std::string> expected;
    for (std::string_view line : split(report, '\n')) expected.emplace_back(line);
    drop_trailing_empty_lines(expected);
    if (example.in_part && expected.size() > example.report.size()) {
        expected.resize(example.report.size());
    }
    for (std::size_t i = 0; i < std::max(expected.size(), example.report.size()); ++i) {
        const std::string shown = i < example.report.size() ? example.report[i] : "(nothing)";
        const std::string given = i < expected.size() ? expected[i] : "(nothing)";
        if (shown != given) {
            return where + std::to_string(example.line + i) + ": shows \"" + shown +
                   "\", the tool gives \"" + given + "\"";
        }
    }
    return "";
}

struct example_source {
    const char* path;
    std::vector<shown_example> (*examples)(std::string_view text);
};

constexpr example_source example_sources[] = {
    {"README.md", markdown_examples},
    {"man/logreport.1.in", roff_examples},
    {"packaging/windows/README.txt.in", console_examples},
};

// The documents that state what a terminal is shown of a path name the
// version of Unicode whose tables src/report/hidden_characters.h is made
// from, and no other.
TEST(Copies, DocumentsNameTheUnicodeVersionOfTheTerminalTable)
{
    const std::string version = std::string("Unicode ") + hidden_characters_unicode;
    for (const char* path : {"README.md", "man/logreport.1.in", "packaging/windows/README.txt.in",
                             "packaging/linux/README.in"}) {
        SCOPED_TRACE(path);
        // Lines joined, so that a name broken across two stays whole.
        std::string text = read_source(path);
        std::replace(text.begin(), text.end(), '\n', ' ');
        EXPECT_NE(text.find(version), std::string::npos) << "names no " << version;
        for (std::size_t at = 0; (at = text.find("Unicode ", at)) != std::string::npos; ++at) {
            if (at + 8 < text.size() && text[at + 8] >= '0' && text[at + 8] <= '9') {
                EXPECT_EQ(text.compare(at, version.size(), version), 0)
                    << "names " << text.substr(at, version.size());
            }
        }
    }
}

TEST(Copies, ExamplesShowTheReportOfTheirLines)
{
    for (const example_source& source : example_sources) {
        SCOPED_TRACE(source.path);
        const std::string text = read_source(source.path);
        ASSERT_FALSE(text.empty()) << "cannot read " << (source_dir / source.path);
        const std::vector<shown_example> examples = source.examples(text);
        EXPECT_FALSE(examples.empty()) << "no example of log lines and their report found";
        for (const shown_example& example : examples) {
            EXPECT_EQ(example_difference(source.path, example), "");
        }
    }
}

// The comparison must see a changed value in each row of every example, and
// a value moved off its column.
TEST(Copies, ExampleCheckSeesDrift)
{
    for (const example_source& source : example_sources) {
        SCOPED_TRACE(source.path);
        for (const shown_example& example : source.examples(read_source(source.path))) {
            for (std::size_t i = 0; i < example.report.size(); ++i) {
                if (example.report[i].empty()) continue;
                SCOPED_TRACE(example.report[i]);
                for (const std::string& changed :
                     {example.report[i] + "0", " " + example.report[i],
                      example.report[i].substr(0, example.report[i].size() - 1)}) {
                    shown_example drifted = example;
                    drifted.report[i] = changed;
                    EXPECT_NE(example_difference(source.path, drifted), "");
                }
            }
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
