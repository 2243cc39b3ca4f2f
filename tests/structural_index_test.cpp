// The structural pass: the masks of every kernel this machine runs, the
// searches of the index, the lines it cuts and the matcher that reads it,
// each held against the plain byte-by-byte answer (the portable kernel's
// definition, memchr, for_each_line on the text, the scalar matcher and the
// regex reference). Texts are built so that the bytes that matter fall on
// every offset of a block, on its first and last byte, and on both sides of
// the boundary between two blocks and between two windows of the index.
#include "report/block_masks.h"
#include "report/line_matcher.h"
#include "report/lines.h"
#include "regex_reference.h"
#include "report/structural_index.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// The masks of one block as their definition has them.
block_masks defined_masks(std::string_view block)
{
    block_masks masks{0, 0, 0, 0};
    for (std::size_t i = 0; i < block.size(); ++i) {
        const auto bit = std::uint64_t{1} << i;
        if (block[i] == '\n') masks.feeds |= bit;
        if (block[i] == '"') masks.quotes |= bit;
        if (block[i] == ']') masks.closes |= bit;
        if (is_line_space(block[i])) masks.spaces |= bit;
    }
    return masks;
}

bool operator==(const block_masks& a, const block_masks& b)
{
    return a.feeds == b.feeds && a.quotes == b.quotes && a.closes == b.closes &&
           a.spaces == b.spaces;
}

std::string kernel_names()
{
    std::string names;
    for (const mask_kernel& kernel : available_mask_kernels())
        names += std::string(kernel.name) + " ";
    return names;
}

TEST(BlockMasks, ThePortableKernelIsAlwaysThereAndLast)
{
    const std::span<const mask_kernel> kernels = available_mask_kernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.back().name, "portable") << kernel_names();
}

// Every byte value at every offset of a block, alone in a block of another
// filler, and all 64 bytes of one value: the first and last bit of each mask
// are the block's two ends.
TEST(BlockMasks, EveryByteAtEveryOffset)
{
    const char fillers[] = {'a', ' ', '\0', '\xff'};
    for (const mask_kernel& kernel : available_mask_kernels()) {
        SCOPED_TRACE(std::string(kernel.name));
        for (int value = 0; value < 256; ++value) {
            const char byte = static_cast<char>(value);
            for (char filler : fillers) {
                std::string blocks;
                for (std::size_t at = 0; at < mask_block_size; ++at) {
                    std::string block(mask_block_size, filler);
                    block[at] = byte;
                    blocks += block;
                }
                blocks += std::string(mask_block_size, byte);
                std::vector<block_masks> got(mask_block_size + 1);
                kernel.fill(blocks.data(), got.size(), got.data());
                for (std::size_t i = 0; i < got.size(); ++i) {
                    const std::string_view block(blocks.data() + i * mask_block_size,
                                                 mask_block_size);
                    ASSERT_TRUE(got[i] == defined_masks(block))
                        << "byte " << value << " at offset " << i << " among " << int(filler);
                }
            }
        }
    }
}

// Random blocks, with the bytes that matter made common.
TEST(BlockMasks, RandomBlocksAgreeWithTheDefinition)
{
    const char common[] = {'\n', '"',    ']',    ' ',    '\t',   '\r', '\v', '\f',
                           '\0', '\x80', '\x8a', '\xa0', '\xdd', '[',  '\\'};
    std::mt19937_64 random(20261225);
    std::string blocks(mask_block_size * 512, '\0');
    for (char& c : blocks) {
        c = (random() % 2 == 0) ? common[random() % std::size(common)]
                                : static_cast<char>(random());
    }
    for (const mask_kernel& kernel : available_mask_kernels()) {
        SCOPED_TRACE(std::string(kernel.name));
        std::vector<block_masks> got(blocks.size() / mask_block_size);
        kernel.fill(blocks.data(), got.size(), got.data());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(got[i] == defined_masks(std::string_view(blocks).substr(i * mask_block_size,
                                                                                mask_block_size)))
                << "block " << i;
        }
    }
}

const char* by_memchr(std::string_view text, std::size_t from, std::size_t limit, char c)
{
    const void* hit = std::memchr(text.data() + from, c, limit - from);
    return hit != nullptr ? static_cast<const char*>(hit) : text.data() + limit;
}

const char* first_space(std::string_view text, std::size_t from, std::size_t limit)
{
    while (from < limit && !is_line_space(text[from])) ++from;
    return text.data() + from;
}

// The searches from every start to a few limits, in texts whose lengths end
// on both sides of a block and of the window, with the bytes sparse (so a
// search crosses blocks and windows) or dense.
TEST(StructuralIndex, SearchesAgreeWithMemchr)
{
    std::mt19937_64 random(7);
    const std::size_t window = index_window_blocks * mask_block_size;
    const std::size_t sizes[] = {
        1, 63, 64, 65, 127, 128, 129, window - 1, window, window + 1, 3 * window + 17};
    for (const mask_kernel& kernel : available_mask_kernels()) {
        SCOPED_TRACE(std::string(kernel.name));
        for (std::size_t size : sizes) {
            for (const std::size_t density : {std::size_t{3}, std::size_t{40}, std::size_t{700}}) {
                std::string text(size, 'x');
                const char bytes[] = {'\n', '"', ']', ' ', '\t'};
                for (char& c : text) {
                    if (random() % density == 0) c = bytes[random() % std::size(bytes)];
                }
                structural_index index = make_structural_index(text, kernel);
                for (std::size_t from = 0; from <= size; ++from) {
                    for (std::size_t limit :
                         {from, std::min(size, from + 1), std::min(size, from + 70), size}) {
                        const char* p = text.data() + from;
                        const char* end = text.data() + limit;
                        ASSERT_EQ(next_indexed<&block_masks::feeds>(index, p, end),
                                  by_memchr(text, from, limit, '\n'))
                            << "size " << size << " from " << from << " to " << limit;
                        ASSERT_EQ(next_indexed<&block_masks::quotes>(index, p, end),
                                  by_memchr(text, from, limit, '"'));
                        ASSERT_EQ(next_indexed<&block_masks::closes>(index, p, end),
                                  by_memchr(text, from, limit, ']'));
                        ASSERT_EQ(next_indexed<&block_masks::spaces>(index, p, end),
                                  first_space(text, from, limit));
                    }
                }
            }
        }
    }
}

// The lines of `text` as views, by the index of each kernel and by memchr.
std::vector<std::string_view> lines_by_memchr(std::string_view text)
{
    std::vector<std::string_view> lines;
    for_each_line(text, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

void expect_same_lines(std::string_view text)
{
    const std::vector<std::string_view> expected = lines_by_memchr(text);
    for (const mask_kernel& kernel : available_mask_kernels()) {
        structural_index index = make_structural_index(text, kernel);
        std::vector<std::string_view> lines;
        for_each_line(index, [&lines](std::string_view line) { lines.push_back(line); });
        ASSERT_EQ(lines.size(), expected.size())
            << kernel.name << ", text of " << text.size() << " bytes";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].data(), expected[i].data()) << kernel.name << ", line " << i;
            ASSERT_EQ(lines[i].size(), expected[i].size()) << kernel.name << ", line " << i;
        }
    }
}

struct line_case {
    const char* behaviour;
    std::string text;
};

TEST(StructuralIndex, LinesAgreeWithMemchr)
{
    const std::size_t window = index_window_blocks * mask_block_size;
    const line_case cases[] = {
        {"empty", ""},
        {"one line feed", "\n"},
        {"line feeds only, across two blocks", std::string(130, '\n')},
        {"a line ending on a block's last byte", std::string(63, 'a') + "\nb"},
        {"a line ending on a block's first byte", std::string(64, 'a') + "\nb"},
        {"CRLF split between blocks",
         std::string(63, 'a') + "\r\n" + std::string(70, 'b') + "\r\n"},
        {"a text ending inside a block, no line feed", std::string(100, 'a')},
        {"a text ending inside a block after a line feed", std::string(99, 'a') + "\n"},
        {"a text ending on a block's end", std::string(127, 'a') + "\n"},
        {"a line longer than the window", "a\n" + std::string(3 * window + 5, 'x') + "\nb\n"},
        {"a line ending on the window's end",
         std::string(window - 1, 'x') + "\n" + std::string(window, 'y')},
        {"NUL and high bytes are not line ends", "a\0\x80\xff\x8a\n\x0a\xca\n"s},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        expect_same_lines(c.text);
    }
    // A line feed at every offset of three blocks, in texts of every length
    // around them.
    for (std::size_t at = 0; at < 3 * mask_block_size; ++at) {
        std::string text(3 * mask_block_size + at % 7, 'a');
        text[at] = '\n';
        expect_same_lines(text);
        expect_same_lines(std::string_view(text).substr(0, at + 1));
    }
}

// A fit as offsets into its line, by the regex reference, the scalar
// matcher and the matcher reading each kernel's index of `text`, which
// holds the line.
reference_match spans(std::string_view line, const std::optional<line_match>& m)
{
    reference_match r;
    if (!m) return r;
    r.fits = true;
    const std::string_view groups[7] = {m->ip,    m->timestamp, m->request,   m->status,
                                        m->bytes, m->referrer,  m->user_agent};
    for (std::size_t g = 0; g < 7; ++g) {
        r.groups[g] = {static_cast<std::size_t>(groups[g].data() - line.data()), groups[g].size()};
    }
    return r;
}

void expect_same_match(std::string_view text, std::string_view line, bool with_regex)
{
    const reference_match scalar = spans(line, match_line(line));
    if (with_regex) {
        ASSERT_EQ(scalar, regex_search_line(line)) << "the scalar matcher and the reference differ";
    }
    for (const mask_kernel& kernel : available_mask_kernels()) {
        structural_index index = make_structural_index(text, kernel);
        ASSERT_EQ(spans(line, match_line(line, index)), scalar)
            << kernel.name << ", line at offset " << line.data() - text.data();
    }
}

// Lines that fit or just miss, put at every offset of a block after a
// prefix line, so that each of their brackets, quotes and spaces falls on
// every offset, the block's two ends among them.
TEST(StructuralIndex, MatcherAgreesAtEveryOffset)
{
    const std::string lines[] = {
        R"(192.0.2.1 - - [10/Oct/2026:13:55:36 +0000] "GET /a.html HTTP/1.1" 200 2326 "http://example.com/" "Mozilla/5.0 (X11; Linux x86_64) Firefox/133.0")",
        R"(h - - [t] "r" 2 - "" "")",
        R"(a - - [x b - - [t] "r" 200 1 "f" "u")",
        R"(a - - [x b - - [y] "r" 2 1 "f")",
        R"(h - - [t] "r]" 200 1 "f" "a"b")",
        R"(h - - [t]t] "r" 200 1 "f" "u")",
        R"(h - - [t] "r" 200 1 "f" "u)",
        "h\0x - - [\0] \"\0\" 200 1 \"\0\" \"\0\""s,
        "\xff\x80 - - [\xa0] \"\x85\" 1 1 \"\xfe\" \"\x0b\"\r",
        "h\t-\v-\f[t]\r\"r\" 200\t1 \"f\"  \"u\"",
    };
    for (const std::string& line : lines) {
        for (std::size_t shift = 0; shift < 2 * mask_block_size; ++shift) {
            const std::string text = std::string(shift, 'p') + "\n" + line + "\n";
            const std::string_view in_text = std::string_view(text).substr(shift + 1, line.size());
            expect_same_match(text, in_text, shift == 0);
        }
    }
}

// Fields long enough that each search crosses blocks and windows, and
// attempts whose searches run far ahead and then start again behind, in
// the window that the search before them left.
TEST(StructuralIndex, MatcherAgreesOnLongLines)
{
    const std::size_t window = index_window_blocks * mask_block_size;
    const std::string x(window + 3, 'x');
    const std::string lines[] = {
        "h - - [" + x + "] \"" + x + "\" 200 1 \"" + x + "\" \"" + x + "\"",
        "a - - [" + x + " b - - [t] \"r\" 200 1 \"f\" \"u\"",
        "a - - [t] \"" + x + " b - - [t] \"r\" 200 1 \"f\" \"u\"",
        "a - - [t] \"r\" 1 1 \"" + x + "\" b - - [t] \"r\" 200 1 \"f\" \"u\"",
        "a - - [t] \"r\" 1 1 \"" + x + " b - - [t] \"r\" 200 1 \"f\" \"" + x,
        x + " - - [t] \"r\" 200 1 \"f\" \"u\"",
    };
    for (const std::string& line : lines) {
        for (const std::size_t shift :
             {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}}) {
            const std::string text = std::string(shift, 'p') + "\n" + line;
            expect_same_match(text, std::string_view(text).substr(shift + 1), false);
        }
    }
}

} // namespace
