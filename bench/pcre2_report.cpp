// pcre2_report FILE: the same report, written the way a good developer would
// write it on PCRE2 with its JIT compiler. For the benchmarks only.
//
// This is the yardstick "off-the-shelf regex engine, done right": the whole
// file read into one string with a single read, lines as views into it, the
// line pattern compiled and JIT-compiled once with one match-data block and
// one JIT stack reused for every line, records that own their texts as
// std::string, the two rule lists walked with string_view::find, and the
// report gathered in a large buffer written with few calls. It shares no code
// with the tool but the pattern, the rule lists and the block's layout table,
// so that it stands on its own; it keeps the tool's phases (read all, search
// all, print all).
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/line_matcher.h"
#include "records/user_agent_rules.h"
#include "report/report_layout.h"

namespace {

struct record {
    std::string ip;
    std::string timestamp;
    std::string request;
    std::string status;
    std::string bytes;
    std::string referrer;
    std::string_view os;
    std::string_view browser;
};

template <std::size_t N>
std::string_view classify(const std::array<user_agent_rule, N>& rules, std::string_view fallback,
                          std::string_view user_agent)
{
    for (const user_agent_rule& rule : rules) {
        if (user_agent.find(rule.marker) != std::string_view::npos) return rule.label;
    }
    return fallback;
}

bool read_file(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
        return true;
    }
    std::ostringstream all; // no size known: a pipe, say
    all << in.rdbuf();
    text = std::move(all).str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: pcre2_report FILE\n", stderr);
        return 1;
    }
    std::string text;
    if (!read_file(argv[1], text)) {
        std::fprintf(stderr, "Error loading %s\n", argv[1]);
        return 1;
    }

    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(line_pattern.data()),
                                     line_pattern.size(), 0, &error, &offset, nullptr);
    if (code == nullptr || pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
        std::fputs("pcre2_report: cannot compile the line pattern\n", stderr);
        return 1;
    }
    pcre2_match_data* groups = pcre2_match_data_create_from_pattern(code, nullptr);
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(context, nullptr, stack);
    const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(groups);

    std::vector<record> entries;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t feed = rest.find('\n');
        std::string_view line = rest.substr(0, feed);
        rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);

        int found = pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0,
                                    0, groups, context);
        if (found == PCRE2_ERROR_NOMATCH) continue;
        if (found < 0) {
            std::fprintf(stderr, "pcre2_report: match error %d\n", found);
            return 1;
        }
        auto group = [line, bounds](std::size_t index) {
            return line.substr(bounds[2 * index], bounds[2 * index + 1] - bounds[2 * index]);
        };
        std::string_view user_agent = group(7);
        entries.push_back(record{std::string(group(1)), std::string(group(2)),
                                 std::string(group(3)), std::string(group(4)),
                                 std::string(group(5)), std::string(group(6)),
                                 classify(os_rules, os_fallback, user_agent),
                                 classify(browser_rules, browser_fallback, user_agent)});
    }
    pcre2_jit_stack_free(stack);
    pcre2_match_context_free(context);
    pcre2_match_data_free(groups);
    pcre2_code_free(code);

    std::string out;
    out.reserve(1 << 20);
    std::size_t number = 0;
    for (const record& entry : entries) {
        const block_values values{
            .ip = entry.ip, .os = entry.os, .browser = entry.browser, .status = entry.status};
        const std::string count = std::to_string(++number);
        for (const block_line& line : block_lines) {
            out += line.label;
            out += line.field == block_field::number ? count : value_of(values, line.field);
            out += line.after;
            out += '\n';
        }
        out += block_end;
        if (out.size() >= (1 << 20)) {
            if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return 1;
            out.clear();
        }
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return 1;
    return 0;
}
