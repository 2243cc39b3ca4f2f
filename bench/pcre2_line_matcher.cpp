// `match_line` by PCRE2 with its JIT compiler, for the benchmarks only.
//
// Linked into `logreport_pcre2` in place of the tool's own matcher, so that
// the benchmarks can show what the matcher alone is worth: the rest of the
// program is the tool's. The pattern is `line_pattern`, compiled and
// JIT-compiled once; one match-data block and one JIT stack serve every line.
#include "records/line_matcher.h"
#include "records/usual_line.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <cstdlib>

#include "records/line_matcher.h"

namespace {

struct compiled_pattern {
    pcre2_code* code = nullptr;
    pcre2_match_data* groups = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;

    compiled_pattern()
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(line_pattern.data()), line_pattern.size(),
                             0, &error, &offset, nullptr);
        if (code == nullptr || pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
            std::fputs("pcre2: cannot compile the line pattern\n", stderr);
            std::abort();
        }
        groups = pcre2_match_data_create_from_pattern(code, nullptr);
        context = pcre2_match_context_create(nullptr);
        stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        pcre2_jit_stack_assign(context, nullptr, stack);
    }

    ~compiled_pattern()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(groups);
        pcre2_code_free(code);
    }

    compiled_pattern(const compiled_pattern&) = delete;
    compiled_pattern& operator=(const compiled_pattern&) = delete;
};

} // namespace

std::optional<line_match> match_line(std::string_view line)
{
    static const compiled_pattern pattern;

    int found = pcre2_jit_match(pattern.code, reinterpret_cast<PCRE2_SPTR>(line.data()),
                                line.size(), 0, 0, pattern.groups, pattern.context);
    if (found == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (found < 0) {
        std::fprintf(stderr, "pcre2: match error %d\n", found);
        std::abort();
    }
    const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(pattern.groups);
    auto group = [line, bounds](std::size_t index) {
        return line.substr(bounds[2 * index], bounds[2 * index + 1] - bounds[2 * index]);
    };
    return line_match{.ip = group(1),
                      .timestamp = group(2),
                      .request = group(3),
                      .status = group(4),
                      .bytes = group(5),
                      .referrer = group(6),
                      .user_agent = group(7)};
}

// This matcher takes every line the general way.
usual_run fit_usual_lines(std::string_view /*text*/, const char* line,
                          usual_records /*out*/) noexcept
{
    return {line, 0};
}
