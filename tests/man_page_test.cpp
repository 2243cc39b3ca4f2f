// The manual page held against the program.
//
// The page is hand-written roff, so nothing but a check keeps it true: it
// must render without a single groff warning, show its main sections and
// every error message, its header must carry the version and release date
// the build gives it, its two rule tables must list the markers, labels and
// fallbacks of the rule lists in src/records/user_agent_rules.h, in their
// order, and each block it shows must have the lines of the report's layout
// (src/report/report_layout.h), in their order. (copies_test.cpp holds the
// examples' values to the tool's report of their lines.)
// The header and the tables are read straight from the page the build
// configures (the build passes its path), so those checks need no tool; the
// rendering checks run groff and are skipped where groff is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "block_text.h"
#include "records/user_agent_rules.h"
#include "report/report_layout.h"

extern char** environ;

namespace {

constexpr const char* man_page_path = LOGREPORT_MAN_PAGE;

std::string read_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct command_result {
    int exit_status = -1;
    std::string output; // standard output and standard error, interleaved
};

// Runs `args` (looked up on PATH) to its end; nothing when it is not installed.
std::optional<command_result> run(const std::vector<std::string>& args)
{
    int out[2];
    if (::pipe(out) != 0) return command_result{};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    int failure = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failure != 0) {
        ::close(out[0]);
        if (failure == ENOENT) return std::nullopt;
        return command_result{};
    }

    command_result result;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The arguments of a roff request line such as `.TH A "B C"`: words parted by
// spaces, a double-quoted argument taken whole without its quotes.
std::vector<std::string> request_arguments(std::string_view line)
{
    std::vector<std::string> arguments;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at == line.size()) return arguments;
        std::size_t end = 0;
        if (line[at] == '"') {
            ++at;
            end = std::min(line.find('"', at), line.size());
            arguments.emplace_back(line.substr(at, end - at));
            if (end < line.size()) ++end;
        } else {
            end = std::min(line.find(' ', at), line.size());
            arguments.emplace_back(line.substr(at, end - at));
        }
        at = end;
    }
}

struct rule_table {
    std::vector<std::pair<std::string, std::string>> rules; // marker, label
    std::optional<std::string> fallback;
    std::string problem; // empty when the table has the expected shape
};

// Reads the tbl table that follows the comment line `.\" rule table: NAME`.
// Its first row is the heading; then come the rules as `ORDER|MARKER|LABEL`,
// numbered from 1, and last `fallback|...|LABEL`. Horizontal rules are skipped.
rule_table read_rule_table(std::string_view page, std::string_view name)
{
    rule_table table;
    std::vector<std::string_view> lines = split(page, '\n');
    const std::string tag = std::string(".\\\" rule table: ") + std::string(name);
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != tag) ++at;
    if (at == lines.size()) {
        table.problem = "no line " + tag;
        return table;
    }
    if (++at == lines.size() || lines[at] != ".TS") {
        table.problem = "no .TS right after " + tag;
        return table;
    }
    ++at;
    if (at < lines.size() && lines[at].ends_with(';')) ++at;     // the options
    while (at < lines.size() && !lines[at].ends_with('.')) ++at; // the formats
    ++at;
    bool heading = true;
    for (; at < lines.size() && lines[at] != ".TE"; ++at) {
        std::string_view line = lines[at];
        if (line == "_" || line == "=") continue;
        if (heading) {
            heading = false;
            continue;
        }
        std::vector<std::string_view> cells = split(line, '|');
        if (cells.size() != 3) {
            table.problem = "a row without three cells: " + std::string(line);
            return table;
        }
        if (table.fallback) {
            table.problem = "a row after the fallback: " + std::string(line);
            return table;
        }
        if (cells[0] == "fallback") {
            table.fallback = std::string(cells[2]);
        } else if (cells[0] == std::to_string(table.rules.size() + 1)) {
            table.rules.emplace_back(cells[1], cells[2]);
        } else {
            table.problem = "a row out of order: " + std::string(line);
            return table;
        }
    }
    if (at == lines.size()) table.problem = "no .TE after " + tag;
    return table;
}

// Empty when the page's table NAME lists exactly `rules` and `fallback`;
// otherwise what differs.
std::string table_difference(std::string_view page, std::string_view name,
                             std::span<const user_agent_rule> rules, std::string_view fallback)
{
    rule_table table = read_rule_table(page, name);
    if (!table.problem.empty()) return table.problem;
    std::ostringstream difference;
    for (std::size_t i = 0; i < std::max(rules.size(), table.rules.size()); ++i) {
        std::string code = i < rules.size()
                               ? std::string(rules[i].marker) + " -> " + std::string(rules[i].label)
                               : "(nothing)";
        std::string man = i < table.rules.size()
                              ? table.rules[i].first + " -> " + table.rules[i].second
                              : "(nothing)";
        if (code != man) {
            difference << "rule " << i + 1 << ": code has " << code << ", page has " << man << "\n";
        }
    }
    if (!table.fallback) {
        difference << "no fallback row\n";
    } else if (*table.fallback != fallback) {
        difference << "fallback: code has " << fallback << ", page has " << *table.fallback << "\n";
    }
    return difference.str();
}

TEST(ManPage, RendersWithoutWarnings)
{
    std::optional<command_result> groff =
        run({"groff", "-ww", "-z", "-man", "-t", "-Tutf8", man_page_path});
    if (!groff) GTEST_SKIP() << "groff is not installed";
    EXPECT_EQ(groff->exit_status, 0);
    EXPECT_EQ(groff->output, "");
}

TEST(ManPage, ShowsItsSectionsAndEveryMessage)
{
    std::optional<command_result> groff =
        run({"groff", "-man", "-t", "-Tascii", "-P-c", "-P-b", "-P-u", man_page_path});
    if (!groff) GTEST_SKIP() << "groff is not installed";
    ASSERT_EQ(groff->exit_status, 0) << groff->output;
    for (std::string_view expected :
         {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nEXIT STATUS\n", "\nEXAMPLES\n",
          "usage: logreport FILE", "Error loading file", "Error writing report",
          "logreport " LOGREPORT_VERSION, LOGREPORT_RELEASE_DATE}) {
        EXPECT_NE(groff->output.find(expected), std::string::npos)
            << "the rendered page lacks \"" << expected << "\"";
    }
}

// The header is `.TH LOGREPORT 1 DATE "logreport VERSION" "User Commands"`,
// its date and version those of the build, not a copy kept by hand.
TEST(ManPage, HeaderCarriesTheVersionAndReleaseDate)
{
    std::string page = read_file(man_page_path);
    ASSERT_FALSE(page.empty()) << "cannot read " << man_page_path;
    std::vector<std::string_view> lines = split(page, '\n');
    auto header = std::find_if(lines.begin(), lines.end(),
                               [](std::string_view line) { return line.starts_with(".TH "); });
    ASSERT_NE(header, lines.end()) << "no .TH line";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](std::string_view line) { return line.starts_with(".TH "); }),
              1);
    const std::vector<std::string> expected = {
        ".TH",          "LOGREPORT", "1", LOGREPORT_RELEASE_DATE, "logreport " LOGREPORT_VERSION,
        "User Commands"};
    EXPECT_EQ(request_arguments(*header), expected) << *header;
}

TEST(ManPage, RuleTablesMatchTheRuleLists)
{
    std::string page = read_file(man_page_path);
    ASSERT_FALSE(page.empty()) << "cannot read " << man_page_path;
    EXPECT_EQ(table_difference(page, "os_rules", os_rules, os_fallback), "");
    EXPECT_EQ(table_difference(page, "browser_rules", browser_rules, browser_fallback), "");
}

// A row of a rule table as the page writes it: `ORDER|MARKER|LABEL`.
std::string rule_row(std::size_t order, std::string_view marker, std::string_view label)
{
    return std::to_string(order) + "|" + std::string(marker) + "|" + std::string(label) + "\n";
}

// The comparison must see each way in which the page can drift from the code.
// The drifts are made to the rows that the rule lists give, so the test holds
// whatever the lists say, once the page agrees with them.
TEST(ManPage, RuleTableCheckSeesDrift)
{
    static_assert(os_rules.size() >= 2 && !browser_rules.empty());
    struct drift {
        const char* what;
        std::string from;
        std::string to;
    };
    const user_agent_rule& os_first = os_rules[0];
    const user_agent_rule& os_second = os_rules[1];
    const user_agent_rule& os_last = os_rules.back();
    const user_agent_rule& browser_first = browser_rules[0];
    const user_agent_rule& browser_last = browser_rules.back();
    const std::string os_last_row = rule_row(os_rules.size(), os_last.marker, os_last.label);
    const std::string browser_first_row = rule_row(1, browser_first.marker, browser_first.label);
    const drift drifts[] = {
        {"two rules swapped",
         rule_row(1, os_first.marker, os_first.label) +
             rule_row(2, os_second.marker, os_second.label),
         rule_row(1, os_second.marker, os_second.label) +
             rule_row(2, os_first.marker, os_first.label)},
        {"a marker changed", browser_first_row,
         rule_row(1, std::string(browser_first.marker) + "x", browser_first.label)},
        {"a label changed", browser_first_row,
         rule_row(1, browser_first.marker, std::string(browser_first.label) + "x")},
        {"the last rule dropped",
         rule_row(browser_rules.size(), browser_last.marker, browser_last.label), ""},
        {"a rule added", os_last_row,
         os_last_row + rule_row(os_rules.size() + 1, "Added marker", "Added label")},
        {"the fallback changed", std::string("|").append(browser_fallback).append("\n"),
         std::string("|").append(browser_fallback).append("x\n")},
        {"the fallback row dropped",
         "fallback|\\fInone of the above\\fP|" + std::string(os_fallback) + "\n", ""},
        {"the table untagged", ".\\\" rule table: os_rules\n", ""},
    };
    const std::string page = read_file(man_page_path);
    ASSERT_EQ(table_difference(page, "os_rules", os_rules, os_fallback) +
                  table_difference(page, "browser_rules", browser_rules, browser_fallback),
              "")
        << "mend the rule tables of man/logreport.1.in first, as "
           "ManPage.RuleTablesMatchTheRuleLists says: this test changes tables that agree with "
           "src/records/user_agent_rules.h";
    for (const drift& d : drifts) {
        SCOPED_TRACE(d.what);
        std::string changed = page;
        std::size_t at = changed.find(d.from);
        ASSERT_NE(at, std::string::npos) << "the page no longer holds: " << d.from;
        changed.replace(at, d.from.size(), d.to);
        std::string differences =
            table_difference(changed, "os_rules", os_rules, os_fallback) +
            table_difference(changed, "browser_rules", browser_rules, browser_fallback);
        EXPECT_NE(differences, "");
    }
}

TEST(ManPage, ExampleBlockShowsTheReportLayout)
{
    const std::string page = read_file(man_page_path);
    ASSERT_FALSE(page.empty()) << "cannot read " << man_page_path;
    EXPECT_EQ(example_block_difference(page), "");
}

// The check must see each way in which a block can drift from the layout:
// the changes are made to the first block that the page shows, taken alone,
// once the page shows one that agrees with the layout.
TEST(ManPage, ExampleBlockCheckSeesDrift)
{
    const std::string page = read_file(man_page_path);
    const std::vector<std::string_view> lines = split(page, '\n');
    std::size_t first = 0;
    while (first < lines.size() && !(lines[first].starts_with(block_lines.front().label) &&
                                     block_difference(lines, first).empty())) {
        ++first;
    }
    ASSERT_LT(first, lines.size())
        << "the page shows no block of the layout: mend the example blocks of "
           "man/logreport.1.in first, as ManPage.ExampleBlockShowsTheReportLayout says; this "
           "test changes a block that agrees with src/report/report_layout.h";
    const std::size_t rows = block_lines.size();
    const std::vector<std::string_view> block(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                              lines.begin() +
                                                  static_cast<std::ptrdiff_t>(first + rows));
    const std::string relabelled = std::string(block[1].substr(1)) + "x";
    struct drift {
        std::string what;
        std::size_t line;    // in the block
        std::size_t removed; // lines removed there
        std::vector<std::string_view> inserted;
    };
    std::vector<drift> drifts{{"unchanged", 0, 0, {}}};
    for (std::size_t row = 0; row < rows; ++row) {
        drifts.push_back({"row " + std::to_string(row + 1) + " dropped", row, 1, {}});
    }
    for (std::size_t row = 0; row + 1 < rows; ++row) {
        drifts.push_back(
            {"rows " + std::to_string(row + 1) + " and " + std::to_string(row + 2) + " swapped",
             row,
             2,
             {block[row + 1], block[row]}});
    }
    drifts.push_back({"a label changed", 1, 1, {relabelled}});
    drifts.push_back({"a line added", rows, 0, {"  Size:    1"}});
    // A label that the rule lists no longer give, in each row that shows one.
    std::vector<std::string> unknown_labels;
    unknown_labels.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const block_field field = block_lines[row].field;
        if (field != block_field::os && field != block_field::browser) continue;
        unknown_labels.push_back(std::string(block_lines[row].label) + "No such label" +
                                 std::string(block_lines[row].after));
        drifts.push_back({"row " + std::to_string(row + 1) + " shows no label of its list",
                          row,
                          1,
                          {unknown_labels.back()}});
    }
    for (const drift& d : drifts) {
        SCOPED_TRACE(d.what);
        const auto at = block.begin() + static_cast<std::ptrdiff_t>(d.line);
        std::vector<std::string_view> changed(block.begin(), at);
        changed.insert(changed.end(), d.inserted.begin(), d.inserted.end());
        changed.insert(changed.end(), at + static_cast<std::ptrdiff_t>(d.removed), block.end());
        std::string text;
        for (std::string_view line : changed) text.append(line).append("\n");
        text += ".EE\n";
        if (d.what == "unchanged") {
            EXPECT_EQ(example_block_difference(text), "");
        } else {
            EXPECT_NE(example_block_difference(text), "");
        }
    }
}

} // namespace
