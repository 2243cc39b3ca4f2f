// The short searches against their plain definitions, on the vector unit of
// the build: the byte that ends each at every offset of a chunk or a block
// and beyond, and the text's end, however the bytes past it, in the text's padding, would stop it.
#include "records/byte_search.h"

#include "padded_text.h"
#include "records/line_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct search_case {
    const char* search;
    const char* (*find)(const char* p, const char* end);
    bool (*stops_at)(char c); // the plain definition: where the search stops
    char passed;              // a byte that it steps over
};

const search_case searches[] = {
    {"find_byte_or_feed '\"'",
     [](const char* p, const char* end) { return find_byte_or_feed(p, end, '"'); },
     [](char c) { return c == '"' || c == '\n'; }, 'x'},
    {"find_byte_or_feed ']'",
     [](const char* p, const char* end) { return find_byte_or_feed(p, end, ']'); },
     [](char c) { return c == ']' || c == '\n'; }, '['},
    {"find_byte_or_feed_in_blocks '\"'",
     [](const char* p, const char* end) { return find_byte_or_feed_in_blocks(p, end, '"'); },
     [](char c) { return c == '"' || c == '\n'; }, 'x'},
    {"find_feed", find_feed, [](char c) { return c == '\n'; }, '\r'},
    {"find_token_end", find_token_end, is_line_space, '\x80'},
    {"past_digits", past_digits, [](char c) { return !is_line_digit(c); }, '7'},
};

// Every byte value, for the byte that stands at the found place.
std::string every_byte()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(ByteSearch, StopsAtTheFirstByteOfItsClassAtEveryOffset)
{
    for (const search_case& s : searches) {
        SCOPED_TRACE(s.search);
        for (std::size_t at = 0; at < 140; ++at) {
            for (char byte : every_byte()) {
                const padded_text text(std::string(at, s.passed) + byte +
                                       std::string(20, s.passed));
                const std::size_t expected = s.stops_at(byte) ? at : text.view().size();
                const char* found = std::min(s.find(text.begin(), text.end()), text.end());
                EXPECT_EQ(found - text.begin(), static_cast<std::ptrdiff_t>(expected))
                    << "byte " << int{static_cast<unsigned char>(byte)} << " at " << at;
            }
        }
    }
}

// The padding, or the text after a field, may hold the very byte searched
// for: the search still finds nothing before `end`, and from `end` itself
// gives `end`.
TEST(ByteSearch, FindsNothingBeforeTheEndWhateverFollowsIt)
{
    const char fills[] = {'\0', '"', ']', '\n', ' ', '\t', 'x', '7'};
    for (const search_case& s : searches) {
        SCOPED_TRACE(s.search);
        for (std::size_t length = 0; length <= 140; ++length) {
            for (char fill : fills) {
                const padded_text text(std::string(length, s.passed), fill);
                EXPECT_GE(s.find(text.begin(), text.end()), text.end())
                    << "length " << length << ", padding of " << int{fill};
                EXPECT_EQ(s.find(text.end(), text.end()), text.end());
            }
        }
    }
}

} // namespace
