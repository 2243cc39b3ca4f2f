// The quick path built for AVX2 with BMI1 and BMI2: chunks of 32 bytes, and
// shifts and bit counts of one instruction. CMake builds this file alone
// with those instructions (-mavx2 -mbmi -mbmi2), on x86-64 with GCC or Clang
// on Linux; usual_line.cpp takes it where the processor runs it. Its inline
// code is its own (records/vector_variant.h), so none of it reaches the
// code built for every x86-64 processor.
#define LOGREPORT_SIMD_VARIANT avx2

#include "records/usual_line_path.h"

static_assert(simd8::width == 32, "this file is built for AVX2");

usual_run fit_usual_lines_avx2(std::string_view text, const char* line, usual_records out) noexcept
{
    return usual_line_path::fit_lines(text, line, out);
}

const char* match_usual_line_avx2(const char* line, const char* end, line_match& fit) noexcept
{
    return usual_line_path::usual_line_end(line, end, fit);
}
