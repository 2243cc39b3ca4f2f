// Microbenchmarks of the hot pieces: matching a line, classifying a user
// agent, formatting a block, and all of the search phase on a whole log.
//
// Every benchmark times one line (or one user agent, or one block) per
// iteration, so Google Benchmark's time per iteration is the time per line;
// bytes/s count the bytes of the lines. Realistic input comes from the real
// samples next to the project (../shared/corpus) when they are there, else
// from a few lines written here; hostile input is built here. Before timing,
// each benchmark checks once that the piece gives the right answer on its
// input (the matcher against std::regex on every realistic line), and reports
// an error instead of a figure when it does not.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "padded_text.h"
#include "records/line_matcher.h"
#include "records/log_entry.h"
#include "records/searcher.h"
#include "records/user_agent_rules.h"
#include "regex_reference.h"
#include "report/printer.h"
#include "rule_labels.h"

namespace {

constexpr std::string_view corpus_dir = LOGREPORT_CORPUS_DIR;

std::string read_or_empty(std::string_view name)
{
    std::ifstream in(std::string(corpus_dir) + "/" + std::string(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr std::string_view sample_lines[] = {
    R"line(203.0.113.7 - - [22/Dec/2026:08:01:12 +0000] "GET / HTTP/1.1" 200 5120 "-" "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36 Edg/131.0.0.0")line",
    R"line(2001:db8::42 - - [22/Dec/2026:08:02:03 +0000] "GET /blog/ HTTP/2.0" 304 - "https://www.example.com/" "Mozilla/5.0 (iPhone; CPU iPhone OS 18_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.2 Mobile/15E148 Safari/604.1")line",
    R"line(198.51.100.8 - - [22/Dec/2026:08:03:09 +0000] "GET /search?q=logs&page=2 HTTP/1.1" 200 2048 "https://www.google.com/" "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Mobile Safari/537.36")line",
    R"line(192.0.2.144 - - [22/Dec/2026:08:04:41 +0000] "POST /api/v2/items HTTP/1.1" 201 48 "-" "Mozilla/5.0 (X11; Ubuntu; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0")line",
    R"line(192.0.2.145 - alice [22/Dec/2026:08:04:42 +0000] "GET /private/ HTTP/1.1" 200 1234 "-" "curl/8.11.1")line",
    R"line(66.249.66.1 - - [22/Dec/2026:08:05:00 +0000] "GET /robots.txt HTTP/1.1" 200 67 "-" "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)")line",
};

constexpr std::string_view sample_user_agents[] = {
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36 Edg/131.0.0.0",
    "Mozilla/5.0 (iPhone; CPU iPhone OS 18_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
    "Gecko) Version/18.2 Mobile/15E148 Safari/604.1",
    "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Mobile Safari/537.36",
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 14.7; rv:133.0) Gecko/20100101 Firefox/133.0",
    "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
    "curl/8.11.1",
};

// The lines of the real access log, or the samples above when it is absent.
const std::vector<std::string>& realistic_lines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> found;
        std::string text = read_or_empty("apache_combined_10k.log");
        for (std::string_view line : reference_lines(text)) found.emplace_back(line);
        if (found.empty()) found.assign(std::begin(sample_lines), std::end(sample_lines));
        return found;
    }();
    return lines;
}

const std::vector<std::string>& realistic_user_agents()
{
    static const std::vector<std::string> user_agents = [] {
        std::vector<std::string> found;
        std::string text = read_or_empty("user_agents.txt");
        for (std::string_view line : reference_lines(text)) found.emplace_back(line);
        if (found.empty())
            found.assign(std::begin(sample_user_agents), std::end(sample_user_agents));
        return found;
    }();
    return user_agents;
}

bool same(const std::optional<line_match>& a, const std::optional<line_match>& b)
{
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->ip == b->ip && a->timestamp == b->timestamp && a->request == b->request &&
           a->status == b->status && a->bytes == b->bytes && a->referrer == b->referrer &&
           a->user_agent == b->user_agent;
}

// Times match_line over `lines`, each with the padding of the tool's texts,
// one line per iteration.
void time_matching(benchmark::State& state, const std::vector<std::string>& unpadded)
{
    const std::vector<padded_text> lines(unpadded.begin(), unpadded.end());
    std::size_t bytes = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string_view line = lines[next];
        benchmark::DoNotOptimize(match_line(line));
        bytes += line.size();
        next = next + 1 == lines.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_match_realistic(benchmark::State& state)
{
    const std::vector<std::string>& lines = realistic_lines();
    for (const std::string& unpadded : lines) {
        const padded_text line(unpadded);
        if (!same(match_line(line), regex_line_match(line))) {
            state.SkipWithError("match_line differs from std::regex on a realistic line");
            return;
        }
    }
    time_matching(state, lines);
}
BENCHMARK(BM_match_realistic);

// One hostile line, and what a correct matcher makes of it.
struct hostile_line {
    std::string text;
    bool fits;
    std::size_t user_agent_size;
};

hostile_line long_garbage()
{
    // 1 MB of words, quotes and brackets that never line up into a fit.
    std::string text;
    while (text.size() < (1u << 20)) text += "x - - [y] \"z\" 1 ";
    return {text, false, 0};
}

hostile_line near_miss()
{
    // A fitting line but for its last quote: every part before it matches.
    std::string text(sample_lines[0]);
    text.pop_back();
    return {text, false, 0};
}

hostile_line many_near_misses()
{
    // 1 MB of starts that each get as far as the time and then fail.
    std::string text;
    while (text.size() < (1u << 20)) text += "a - - [t] \"r\" 200 x ";
    return {text, false, 0};
}

hostile_line huge_user_agent()
{
    std::string user_agent(1u << 20, 'A');
    std::string text =
        R"(203.0.113.7 - - [22/Dec/2026:08:01:12 +0000] "GET / HTTP/1.1" 200 5120 "-" ")";
    text += user_agent;
    text += '"';
    return {text, true, user_agent.size()};
}

void BM_match_hostile(benchmark::State& state, hostile_line (*make)())
{
    const hostile_line line = make();
    const padded_text padded(line.text);
    std::optional<line_match> found = match_line(padded);
    if (found.has_value() != line.fits ||
        (found && found->user_agent.size() != line.user_agent_size)) {
        state.SkipWithError("match_line gives the wrong answer on a hostile line");
        return;
    }
    time_matching(state, {line.text});
}
BENCHMARK_CAPTURE(BM_match_hostile, long_garbage_1MB, long_garbage);
BENCHMARK_CAPTURE(BM_match_hostile, near_miss, near_miss);
BENCHMARK_CAPTURE(BM_match_hostile, many_near_misses_1MB, many_near_misses);
BENCHMARK_CAPTURE(BM_match_hostile, user_agent_1MB, huge_user_agent);

void time_classifying(benchmark::State& state, const std::vector<std::string>& user_agents)
{
    for (const std::string& user_agent : user_agents) {
        user_agent_labels labels = classify(user_agent);
        if (labels.os != walk_rules(os_rules, os_fallback, user_agent) ||
            labels.browser != walk_rules(browser_rules, browser_fallback, user_agent)) {
            state.SkipWithError("a classifier differs from the rule lists");
            return;
        }
    }
    std::size_t bytes = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& user_agent = user_agents[next];
        benchmark::DoNotOptimize(classify(user_agent));
        bytes += user_agent.size();
        next = next + 1 == user_agents.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_classify_realistic(benchmark::State& state)
{
    time_classifying(state, realistic_user_agents());
}
BENCHMARK(BM_classify_realistic);

void BM_classify_no_marker_1MB(benchmark::State& state)
{
    // Every marker's first letters, never a whole marker: the longest search.
    std::string user_agent;
    while (user_agent.size() < (1u << 20))
        user_agent += "Windows NT 6.0 iPho Andr Macin Linu Edg OPR Chrom Safar Firef curl ";
    time_classifying(state, {user_agent});
}
BENCHMARK(BM_classify_no_marker_1MB);

void BM_format_block(benchmark::State& state)
{
    // The block of one line, held against the reference's report of it.
    const std::string_view line =
        R"(2001:db8::42 - - [22/Dec/2026:08:01:12 +0000] "GET / HTTP/1.1" 304 - "-" )"
        R"("Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0")";
    const std::optional<line_match> fit = regex_line_match(line);
    if (!fit) {
        state.SkipWithError("the sample line does not fit");
        return;
    }
    const user_agent_labels labels = classify(fit->user_agent);
    const block_values entry{
        .ip = fit->ip, .os = labels.os, .browser = labels.browser, .status = fit->status};
    std::string out;
    const auto append = [&out](std::string_view piece) { out.append(piece); };
    put_entry_block(1, entry, append);
    if (out != reference_report(line)) {
        state.SkipWithError("put_entry_block writes another block than the reference");
        return;
    }
    std::size_t bytes = 0;
    std::size_t number = 0;
    for (auto _ : state) {
        if (out.size() > (1u << 20)) out.clear();
        std::size_t before = out.size();
        put_entry_block(++number, entry, append);
        bytes += out.size() - before;
    }
    benchmark::DoNotOptimize(out.data());
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_format_block);

// The whole search phase on the real log in memory: lines, matches, records.
void BM_search_log(benchmark::State& state)
{
    std::string text;
    for (const std::string& line : realistic_lines()) {
        text += line;
        text += '\n';
    }
    std::size_t fits = 0;
    for (const std::string& line : realistic_lines())
        fits += regex_line_match(line).has_value() ? 1u : 0u;
    // The texts are kept in the searched buffer itself, so every round searches a fresh copy.
    const auto fresh_copy = [&text] { return padded_buffer(text); };
    memory_budget budget = unlimited_memory;
    const std::optional<searched_log> first = search_log(fresh_copy(), budget);
    if (!first || first->entries.size != fits) {
        state.SkipWithError("search_log keeps the wrong number of records");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        heap_array<char> work = fresh_copy();
        state.ResumeTiming();
        budget = unlimited_memory;
        benchmark::DoNotOptimize(search_log(std::move(work), budget));
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(realistic_lines().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_search_log)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
