// The quick path in the build's vector unit, and the choice of its build.
#include "records/usual_line.h"

#include "records/simd8.h"
#include "records/usual_line_path.h"

namespace {

// The entry points of one build of the path.
struct path_code {
    usual_run (*fit_lines)(std::string_view text, const char* line, usual_records out) noexcept;
    const char* (*match_line)(const char* line, const char* end, line_match& fit) noexcept;
};

usual_run fit_usual_lines_base(std::string_view text, const char* line, usual_records out) noexcept
{
    return usual_line_path::fit_lines(text, line, out);
}

const char* match_usual_line_base(const char* line, const char* end, line_match& fit) noexcept
{
    return usual_line_path::usual_line_end(line, end, fit);
}

constexpr path_code base_code{fit_usual_lines_base, match_usual_line_base};

#if defined(LOGREPORT_AVX2_PATH)
constexpr path_code avx2_code{fit_usual_lines_avx2, match_usual_line_avx2};
#endif

// The code of `path`, or null where this build lacks it or the processor
// does not run it.
const path_code* code_of(quick_path path) noexcept
{
    switch (path) {
    case quick_path::base:
        return &base_code;
    case quick_path::avx2:
#if defined(LOGREPORT_AVX2_PATH)
        if (simd8::runs_avx2()) return &avx2_code;
#endif
        return nullptr;
    }
    return nullptr;
}

// The build taken, chosen at the first use; the run has one thread.
const path_code* chosen = nullptr; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

const path_code& chosen_code() noexcept
{
    if (chosen == nullptr) {
        const path_code* widest = code_of(quick_path::avx2);
        chosen = widest != nullptr ? widest : &base_code;
    }
    return *chosen;
}

} // namespace

usual_run fit_usual_lines(std::string_view text, const char* line, usual_records out) noexcept
{
    return chosen_code().fit_lines(text, line, out);
}

const char* match_usual_line(const char* line, const char* end, line_match& fit) noexcept
{
    return chosen_code().match_line(line, end, fit);
}

quick_path current_quick_path() noexcept
{
    return &chosen_code() == &base_code ? quick_path::base : quick_path::avx2;
}

bool take_quick_path(quick_path path) noexcept
{
    const path_code* code = code_of(path);
    if (code == nullptr) return false;
    chosen = code;
    return true;
}
