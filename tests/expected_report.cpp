// expected_report FILE [TIMES]: the report that the tool must write for the
// text of FILE repeated TIMES times (once by default), made by the
// references (regex_reference.h). tests/stress builds the expected reports of
// its huge inputs from their small pieces with it, so that they follow the
// block's layout and the rule lists without a copy of either. FILE must be
// small: its lines go through std::regex.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "regex_reference.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: expected_report FILE [TIMES]\n", stderr);
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "expected_report: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    char* end = nullptr;
    const unsigned long long times = argc == 3 ? std::strtoull(argv[2], &end, 10) : 1;
    if (argc == 3 && (end == argv[2] || *end != '\0')) {
        std::fprintf(stderr, "expected_report: TIMES is not a number: %s\n", argv[2]);
        return 1;
    }
    // A text that does not end in a line feed runs into its next copy.
    if (times > 1 && !text.empty() && text.back() != '\n') {
        std::fputs("expected_report: a repeated FILE must end in a line feed\n", stderr);
        return 1;
    }
    std::vector<line_match> fits;
    for (std::string_view line : reference_lines(text)) {
        if (std::optional<line_match> fit = regex_line_match(line)) fits.push_back(*fit);
    }
    std::string out;
    std::size_t number = 0;
    for (unsigned long long round = 0; round < times; ++round) {
        for (const line_match& fit : fits) {
            out += reference_block(++number, fit);
            if (out.size() >= (1u << 20)) {
                if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return 1;
                out.clear();
            }
        }
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        return 1;
    }
    return 0;
}
