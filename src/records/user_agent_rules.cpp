#include "records/user_agent_rules.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The markers of both lists in one table, each list in its order: operating
// systems first, then browsers. A set of markers is a bit mask over it.
constexpr std::size_t os_count = os_rules.size();
constexpr std::size_t marker_count = os_count + browser_rules.size();
using marker_set = std::uint16_t;
static_assert(marker_count <= 16, "a marker set holds sixteen markers");

constexpr std::array<std::string_view, marker_count> markers = [] {
    std::array<std::string_view, marker_count> all{};
    for (std::size_t i = 0; i < os_count; ++i) all[i] = os_rules[i].marker;
    for (std::size_t i = 0; i < browser_rules.size(); ++i) {
        all[os_count + i] = browser_rules[i].marker;
    }
    return all;
}();

// The scan reads one pair of bytes in every `stride`, the pairs that end at
// a multiple of it. A marker's first `stride + 1` bytes hold `stride` pairs,
// which end at consecutive places, so exactly one of them is read wherever
// the marker stands; a table says for each pair which markers hold it and
// where, and only those are compared, where they would start. The reads do
// not depend on one another, so they overlap in the processor, and an
// ordinary agent has few pairs that any marker holds.
constexpr std::size_t shortest_marker = [] {
    std::size_t shortest = markers[0].size();
    for (std::string_view marker : markers) shortest = std::min(shortest, marker.size());
    return shortest;
}();
static_assert(shortest_marker >= 2, "every marker holds a pair");

// What a table entry says fits in 64 bits: a bit for each marker at each
// place in the stride.
constexpr std::size_t stride = std::min<std::size_t>(shortest_marker - 1, 64 / 16);

// A pair of bytes as an index of 13 bits, from the pair as the machine
// loads it in one 16-bit word: the top bits of a product, so that the table
// is small and common pairs rarely share an index with a marker's. Sharing
// only makes some pairs compared for nothing, never one left out.
constexpr std::size_t pair_bits = 13;

constexpr std::size_t pair_index(std::uint16_t word) noexcept
{
    return (std::uint32_t{word} * 40503u & 0xffffu) >> (16 - pair_bits);
}

constexpr std::uint16_t pair_word(char first, char second) noexcept
{
    const unsigned a = static_cast<unsigned char>(first);
    const unsigned b = static_cast<unsigned char>(second);
    return static_cast<std::uint16_t>(std::endian::native == std::endian::little ? b << 8 | a
                                                                                 : a << 8 | b);
}

std::uint16_t pair_at(const char* bytes) noexcept
{
    std::uint16_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The places of markers in a pair: bit `16 * (end - 1) + i` for marker `i`,
// whose bytes `end - 1` and `end` are the pair. Few pairs hold any, so the
// table by pair holds a small number, 0 for none, and the places come from
// a short list of them.
using marker_places = std::uint64_t;

struct pair_table {
    std::array<std::uint8_t, std::size_t{1} << pair_bits> place_list{};
    std::array<marker_places, 1 + marker_count * stride> places{};
};

constexpr pair_table pairs = [] {
    pair_table table{};
    std::size_t listed = 0;
    for (std::size_t i = 0; i < marker_count; ++i) {
        for (std::size_t end = 1; end <= stride; ++end) {
            std::uint8_t& entry =
                table.place_list[pair_index(pair_word(markers[i][end - 1], markers[i][end]))];
            if (entry == 0) entry = static_cast<std::uint8_t>(++listed);
            table.places[entry] |= marker_places{1} << (16 * (end - 1) + i);
        }
    }
    return table;
}();

// Every marker that occurs in `user_agent`, found in a single pass.
marker_set markers_in(std::string_view user_agent) noexcept
{
    marker_set found = 0;
    const char* const text = user_agent.data();
    const std::size_t size = user_agent.size();
    for (std::size_t end = stride; end < size; end += stride) {
        const std::uint8_t entry = pairs.place_list[pair_index(pair_at(text + end - 1))];
        if (entry == 0) continue;
        marker_places places = pairs.places[entry];
        while (places != 0) {
            const int bit = std::countr_zero(places);
            places &= places - 1;
            const auto i = static_cast<std::size_t>(bit % 16);
            const auto place = static_cast<std::size_t>(bit / 16) + 1;
            if (place > end) continue; // it would start before the agent
            const std::string_view rest(text + end - place, size - (end - place));
            if (rest.starts_with(markers[i])) found = static_cast<marker_set>(found | (1u << i));
        }
    }
    return found;
}

// The index of the first rule of a list of `rule_count` whose marker is in
// `found`, bit 0 standing for the list's first rule; `rule_count` when none is.
std::uint8_t first_rule_in(std::size_t rule_count, unsigned found) noexcept
{
    found &= (1u << rule_count) - 1;
    return static_cast<std::uint8_t>(found != 0 ? static_cast<std::size_t>(std::countr_zero(found))
                                                : rule_count);
}

} // namespace

label_indices classify_indices(std::string_view user_agent) noexcept
{
    const unsigned found = markers_in(user_agent);
    return {first_rule_in(os_count, found), first_rule_in(browser_rules.size(), found >> os_count)};
}
