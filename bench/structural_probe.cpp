// structural_probe: the search's ways of finding bytes, timed in memory.
//
//   structural_probe LOG [ROUNDS [WAY]]
//
// The whole log is read into memory once; then each round times, on one
// core, over the same buffer:
//   memchr/line     per line, memchr for the line feed, then for `]` and the
//                   four quotes after it, each search from the hit before
//   masks:KERNEL    one pass of KERNEL over the buffer's 64-byte blocks, the
//                   bits of every quote then walked one by one
//   search:scalar   the search's general loop: every line cut by
//                   for_each_line (memchr) and matched by match_line
//   search:usual    the search's loop as the tool runs it: each line of the
//                   usual form matched where it stands by the quick path
//                   (usual_line.h), any other as search:scalar does
//   search:KERNEL   the same loop with the line feeds, quotes and brackets
//                   read from a structural index filled by KERNEL
// and prints each one's median over ROUNDS (default 11) rounds, in seconds
// and bytes per second, with a checksum that keeps the work from being left
// out and shows that the ways agree. WAY, when given, times that way alone
// (for a profiler).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "report/block_masks.h"
#include "report/line_matcher.h"
#include "report/lines.h"
#include "report/structural_index.h"
#include "report/usual_line.h"

namespace {

struct way {
    std::string name;
    std::function<std::size_t(std::string_view)> run;
    std::vector<double> seconds;
    std::size_t checksum = 0;
};

std::size_t memchr_per_line(std::string_view text)
{
    std::size_t hits = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const auto* feed =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* line_end = feed != nullptr ? feed : end;
        const char* s = p;
        for (int k = 0; k < 5; ++k) {
            const auto* hit = static_cast<const char*>(
                std::memchr(s, k == 0 ? ']' : '"', static_cast<std::size_t>(line_end - s)));
            if (hit == nullptr) break;
            s = hit + 1;
            ++hits;
        }
        ++hits;
        p = line_end + 1;
    }
    return hits;
}

std::size_t mask_pass(std::string_view text, const mask_kernel& kernel)
{
    constexpr std::size_t chunk = 32;
    block_masks masks[chunk];
    std::size_t sum = 0;
    const std::size_t whole = text.size() / mask_block_size;
    for (std::size_t block = 0; block < whole; block += chunk) {
        const std::size_t n = std::min(chunk, whole - block);
        kernel.fill(text.data() + block * mask_block_size, n, masks);
        for (std::size_t i = 0; i < n; ++i) {
            sum += static_cast<std::size_t>(__builtin_popcountll(masks[i].feeds) +
                                            __builtin_popcountll(masks[i].closes));
            for (std::uint64_t q = masks[i].quotes; q != 0; q &= q - 1) {
                sum += (block + i) * mask_block_size + static_cast<std::size_t>(__builtin_ctzll(q));
            }
        }
    }
    return sum;
}

std::size_t fields_sum(const std::optional<line_match>& m)
{
    return m ? m->user_agent.size() + m->status.size() + m->ip.size() : 0;
}

std::size_t search_scalar(std::string_view text)
{
    std::size_t sum = 0;
    for_each_line(text, [&sum](std::string_view line) { sum += fields_sum(match_line(line)) + 1; });
    return sum;
}

std::size_t search_usual(std::string_view text)
{
    std::size_t sum = 0;
    for_each_match(text, [&sum](const std::optional<line_match>& match) {
        sum += fields_sum(match) + 1;
        return true;
    });
    return sum;
}

std::size_t search_indexed(std::string_view text, const mask_kernel& kernel)
{
    std::size_t sum = 0;
    structural_index index = make_structural_index(text, kernel);
    for_each_line(index,
                  [&](std::string_view line) { sum += fields_sum(match_line(line, index)) + 1; });
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: structural_probe LOG [ROUNDS]\n");
        return 1;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) return 1;

    std::vector<way> ways;
    ways.push_back({"memchr/line", memchr_per_line, {}, 0});
    for (const mask_kernel& kernel : available_mask_kernels()) {
        ways.push_back({"masks:" + std::string(kernel.name),
                        [&kernel](std::string_view t) { return mask_pass(t, kernel); },
                        {},
                        0});
    }
    ways.push_back({"search:scalar", search_scalar, {}, 0});
    ways.push_back({"search:usual", search_usual, {}, 0});
    for (const mask_kernel& kernel : available_mask_kernels()) {
        ways.push_back({"search:" + std::string(kernel.name),
                        [&kernel](std::string_view t) { return search_indexed(t, kernel); },
                        {},
                        0});
    }
    if (argc > 3) {
        std::erase_if(ways, [&](const way& w) { return w.name != argv[3]; });
        if (ways.empty()) return 1;
    }
    for (int round = 0; round <= rounds; ++round) {
        for (way& w : ways) {
            const auto start = std::chrono::steady_clock::now();
            w.checksum = w.run(text);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (round > 0) w.seconds.push_back(took.count());
        }
    }
    std::printf("%s: %zu bytes, %d rounds, medians\n", argv[1], text.size(), rounds);
    for (way& w : ways) {
        std::sort(w.seconds.begin(), w.seconds.end());
        const double median = w.seconds[w.seconds.size() / 2];
        std::printf("%-18s %8.4f s %6.2f GB/s  (range %.4f-%.4f)  checksum %zu\n", w.name.c_str(),
                    median, static_cast<double>(text.size()) / median / 1e9, w.seconds.front(),
                    w.seconds.back(), w.checksum);
    }
    return 0;
}
