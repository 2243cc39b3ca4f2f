// fuzz_match: a libFuzzer target that holds the tool's line search, its
// user-agent classifiers and its whole report against independent references.
//
// Each input is copied into a text with the tool's padding and cut into lines
// by the plain split of `reference_lines`. On each build of the quick path
// that the processor runs (records/usual_line.h), the quick path for usual
// lines, run from each line's start over the rest of the input, must agree
// with the general matcher wherever it takes a line, and the records of
// `search_log`, however long the lines, must be in order those of the
// general matcher's fits of those lines: the tool's cut is the plain one. Every
// line of at most `max_compared_line` bytes is searched by `match_line` and by
// std::regex_search with `line_pattern`, and the two must agree on fit or no
// fit and on the offset and length of all seven groups. Longer lines are still
// searched, for the sanitizers, but not compared: the regex engine recurses
// about once per byte and takes time quadratic in the length. Then
// `classify_os` and `classify_browser` must give what a plain walk of the rule
// lists gives, on the user agent of a fit and on the whole line taken as a user
// agent. Last, the whole pipeline: the input's records are made by
// `search_log` from a copy of it, their texts kept wherever the tool keeps
// them; every field read back from each record must be the reference's
// group, and `write_report` writes their report, its standard output turned
// to an in-memory file, which must be byte for byte `reference_report` of the
// input (when every line is short enough to be compared). The whole input,
// as a terminal is given it as a value of the log and as a path, must be
// what terminal_reference.h gives. Any difference prints the input or line,
// escaped, with both answers, and aborts, which libFuzzer reports as a crash and saves the input.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "entry_fields.h"
#include "escaped.h"
#include "padded_text.h"
#include "records/line_matcher.h"
#include "records/searcher.h"
#include "records/user_agent_rules.h"
#include "records/usual_line.h"
#include "regex_reference.h"
#include "report/printer.h"
#include "report/terminal_text.h"
#include "rule_labels.h"
#include "terminal_reference.h"

namespace {

constexpr std::size_t max_compared_line = 4096;

constexpr std::array<std::string_view, 7> group_names{"ip",    "timestamp", "request",   "status",
                                                      "bytes", "referrer",  "user_agent"};

[[noreturn]] void fail(const std::string& report)
{
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

group_span span_in(std::string_view line, std::string_view group)
{
    return {.offset = static_cast<std::size_t>(group.data() - line.data()), .length = group.size()};
}

std::string describe(std::string_view line, const reference_match& match)
{
    if (!match.fits) return "no fit\n";
    std::string out = "fit\n";
    for (std::size_t group = 0; group < match.groups.size(); ++group) {
        const group_span& span = match.groups[group];
        const bool inside = span.offset <= line.size() && span.length <= line.size() - span.offset;
        out += "  " + std::string(group_names[group]) + ": offset " + std::to_string(span.offset) +
               ", length " + std::to_string(span.length) + ": " +
               (inside ? escaped(line.substr(span.offset, span.length)) : "outside the line") +
               "\n";
    }
    return out;
}

reference_match as_spans(std::string_view line, const std::optional<line_match>& match)
{
    reference_match spans;
    if (!match) return spans;
    spans.fits = true;
    const std::array<std::string_view, 7> groups{
        match->ip,    match->timestamp, match->request,   match->status,
        match->bytes, match->referrer,  match->user_agent};
    for (std::size_t group = 0; group < groups.size(); ++group) {
        spans.groups[group] = span_in(line, groups[group]);
    }
    return spans;
}

bool same(const reference_match& a, const reference_match& b)
{
    if (a.fits != b.fits) return false;
    if (!a.fits) return true;
    for (std::size_t group = 0; group < a.groups.size(); ++group) {
        if (a.groups[group].offset != b.groups[group].offset ||
            a.groups[group].length != b.groups[group].length) {
            return false;
        }
    }
    return true;
}

// The marker test written out: a byte-by-byte comparison at every offset.
bool occurs(std::string_view marker, std::string_view text)
{
    for (std::size_t start = 0; start + marker.size() <= text.size(); ++start) {
        std::size_t k = 0;
        while (k < marker.size() && text[start + k] == marker[k]) ++k;
        if (k == marker.size()) return true;
    }
    return false;
}

template <std::size_t N>
std::string_view walk(const std::array<user_agent_rule, N>& rules, std::string_view fallback,
                      std::string_view user_agent)
{
    for (const user_agent_rule& rule : rules) {
        if (occurs(rule.marker, user_agent)) return rule.label;
    }
    return fallback;
}

void check_classifiers(std::string_view line, std::string_view user_agent, const char* which)
{
    const std::string_view os = classify_os(user_agent);
    const std::string_view expected_os = walk(os_rules, os_fallback, user_agent);
    const std::string_view browser = classify_browser(user_agent);
    const std::string_view expected_browser = walk(browser_rules, browser_fallback, user_agent);
    if (os == expected_os && browser == expected_browser) return;
    fail("fuzz_match: a classifier disagrees with the walk of its rule list\n"
         "line (" +
         std::to_string(line.size()) + " bytes): " + escaped(line) + "\n" + "user agent (" + which +
         "): " + escaped(user_agent) + "\n" + "classify_os: " + escaped(os) +
         ", walk: " + escaped(expected_os) + "\n" + "classify_browser: " + escaped(browser) +
         ", walk: " + escaped(expected_browser) + "\n");
}

void check_line(std::string_view line)
{
    const std::optional<line_match> match = match_line(line);
    if (line.size() <= max_compared_line) {
        const reference_match expected = regex_search_line(line);
        const reference_match found = as_spans(line, match);
        if (!same(found, expected)) {
            fail("fuzz_match: match_line disagrees with std::regex_search\n"
                 "line (" +
                 std::to_string(line.size()) + " bytes): " + escaped(line) + "\n" +
                 "std::regex_search: " + describe(line, expected) +
                 "match_line: " + describe(line, found));
        }
    }
    if (match) check_classifiers(line, match->user_agent, "group 7 of the fit");
    check_classifiers(line, line, "the whole line");
}

// The quick path from each line's start in the whole input: where it takes
// the line, its fit and the line's end must be those of the general way.
void check_usual(std::string_view input, const std::vector<std::string_view>& lines)
{
    const char* const end = input.data() + input.size();
    for (std::string_view line : lines) {
        line_match fit;
        const char* const line_end = match_usual_line(line.data(), end, fit);
        if (line_end == nullptr) continue;
        const reference_match general = as_spans(line, match_line(line));
        const reference_match quick = as_spans(line, fit);
        if (!same(quick, general) || line_end != line.data() + line.size()) {
            fail("fuzz_match: match_usual_line disagrees with match_line\n"
                 "line (" +
                 std::to_string(line.size()) + " bytes): " + escaped(line) + "\n" + "match_line: " +
                 describe(line, general) + "match_usual_line: " + describe(line, quick) +
                 "line end at " + std::to_string(line_end - line.data()) + "\n");
        }
    }
}

// The records of `search_log` against the general matcher's fit of each of
// `lines`, the plain split of `input`: where the address and the status
// start, how long they are, and the labels of the agent.
void check_records(std::string_view input, const std::vector<std::string_view>& lines)
{
    heap_array<char> text = padded_buffer(input);
    if (!text.data) return;
    memory_budget budget = unlimited_memory;
    const std::optional<searched_log> log = search_log(std::move(text), budget);
    if (!log) fail("fuzz_match: search_log failed with memory to spare\n");
    const std::string_view searched = log_text(*log);
    std::size_t n = 0;
    for (std::string_view line : lines) {
        const std::optional<line_match> fit = match_line(line);
        if (!fit) continue;
        if (n == log->entries.size) fail("fuzz_match: fewer records than fitting lines\n");
        const log_entry& entry = log->entries.data.get()[n++];
        const std::string_view ip = ip_of(searched, entry);
        const std::string_view status = status_of(searched, entry);
        const label_indices labels = classify_indices(fit->user_agent);
        const auto at = [&](std::string_view field) { return field.data() - input.data(); };
        const auto in_log = [&](std::string_view field) { return field.data() - searched.data(); };
        if (in_log(ip) != at(fit->ip) || ip.size() != fit->ip.size() ||
            in_log(status) != at(fit->status) || status.size() != fit->status.size() ||
            entry.labels.os != labels.os || entry.labels.browser != labels.browser) {
            fail("fuzz_match: record " + std::to_string(n) +
                 " is not the general matcher's fit of its line\nline: " + escaped(line) +
                 "\nrecord: " + escaped(ip) + " " + escaped(status) + "\n");
        }
    }
    if (n != log->entries.size) fail("fuzz_match: more records than fitting lines\n");
}

// Every field read back from the records of `log` against the reference's
// groups of the fitting lines of `input` (when all are short enough).
void check_fields(std::string_view input, const searched_log& log)
{
    std::size_t n = 0;
    for (std::string_view line : reference_lines(input)) {
        if (line.size() > max_compared_line) return;
        const std::optional<line_match> expected = regex_line_match(line);
        if (!expected) continue;
        if (n == log.entries.size) fail("fuzz_match: fewer records than fitting lines\n");
        const entry_fields f = fields_of(log, n++);
        const std::array<std::string_view, 6> found{f.ip,     f.timestamp, f.request,
                                                    f.status, f.bytes,     f.referrer};
        const std::array<std::string_view, 6> wanted{expected->ip,      expected->timestamp,
                                                     expected->request, expected->status,
                                                     expected->bytes,   expected->referrer};
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (found[i] == wanted[i]) continue;
            fail("fuzz_match: record " + std::to_string(n) + " reads back its " +
                 std::string(group_names[i]) + " wrong\nline: " + escaped(line) +
                 "\nrecord: " + escaped(found[i]) + "\nreference: " + escaped(wanted[i]) + "\n");
        }
    }
}

// What `write_report` writes for the records of `input`, read back from an
// in-memory file that stands in for standard output; nothing when a step fails.
std::optional<std::string> tool_report(std::string_view input)
{
    heap_array<char> text = padded_buffer(input);
    if (!text.data) return std::nullopt;
    memory_budget budget = unlimited_memory;
    const std::optional<searched_log> log = search_log(std::move(text), budget);
    if (!log) return std::nullopt;
    check_fields(input, *log);
    const int fd = memfd_create("fuzz_match_report", 0);
    if (fd < 0) return std::nullopt;
    const int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    const write_result written = write_report(output_stream::standard_output, *log);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::optional<std::string> report;
    if (written == write_result::written && lseek(fd, 0, SEEK_SET) == 0) {
        report.emplace();
        char chunk[65536];
        ssize_t got = 0;
        while ((got = read(fd, chunk, sizeof chunk)) > 0)
            report->append(chunk, static_cast<std::size_t>(got));
        if (got < 0) report.reset();
    }
    close(fd);
    return report;
}

void check_report(std::string_view input)
{
    const std::string expected = reference_report(input);
    const std::optional<std::string> found = tool_report(input);
    if (found == expected) return;
    fail("fuzz_match: the tool's report differs from the reference report\n"
         "input (" +
         std::to_string(input.size()) + " bytes): " + escaped(input) + "\n" +
         "reference report: " + escaped(expected) + "\n" +
         "tool's report: " + (found ? escaped(*found) : std::string("none: a step failed")) + "\n");
}

void check_terminal_text(std::string_view input)
{
    std::string expected;
    std::string found;
    reference_value_text(input, expected);
    put_terminal_value(input, [&found](std::string_view piece) { found.append(piece); });
    if (found != expected) {
        fail("fuzz_match: a value on a terminal differs from the reference's\n"
             "input (" +
             std::to_string(input.size()) + " bytes): " + escaped(input) + "\n" +
             "reference: " + escaped(expected) + "\n" + "tool: " + escaped(found) + "\n");
    }
    if (!reference_path_text(input, expected)) return;
    found.clear();
    put_terminal_path(input, [&found](std::string_view piece) { found.append(piece); });
    if (found == expected) return;
    fail("fuzz_match: a path on a terminal differs from the reference's\n"
         "input (" +
         std::to_string(input.size()) + " bytes): " + escaped(input) + "\n" +
         "reference: " + escaped(expected) + "\n" + "tool: " + escaped(found) + "\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const padded_text padded(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string_view input = padded;

    const std::vector<std::string_view> lines = reference_lines(input);
    bool all_compared = true;
    for (std::string_view line : lines) {
        check_line(line);
        all_compared = all_compared && line.size() <= max_compared_line;
    }
    // Each build of the quick path, then back to the one the tool takes.
    const quick_path taken = current_quick_path();
    for (const quick_path path : {quick_path::base, quick_path::avx2}) {
        if (!take_quick_path(path)) continue;
        check_usual(input, lines);
        check_records(input, lines);
        if (all_compared) check_report(input);
    }
    take_quick_path(taken);
    check_terminal_text(input);
    return 0;
}
