#include "report/user_agent_rules.h"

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

// For every byte, the markers that begin with it.
constexpr std::array<marker_set, 256> starting_with = [] {
    std::array<marker_set, 256> table{};
    for (std::size_t i = 0; i < marker_count; ++i) {
        table[static_cast<unsigned char>(markers[i].front())] |= static_cast<marker_set>(1u << i);
    }
    return table;
}();

// The scan looks at windows as long as the shortest marker and moves by the
// last two bytes of each: a pair that ends no marker's first `window` bytes
// at any place lets the window move past it. So it reads about one pair in
// every `window - 1` bytes of an ordinary agent, and compares only where a
// marker can start.
constexpr std::size_t window = [] {
    std::size_t shortest = markers[0].size();
    for (std::string_view marker : markers) shortest = std::min(shortest, marker.size());
    return shortest;
}();
static_assert(window >= 2 && window <= 255, "a window holds a pair, and its step fits a byte");

// A pair of bytes as an index: the two bytes as the machine loads them in
// one word, seven bits of each, so that a byte of 128 or more shares its
// index with another byte. That only makes some steps shorter than they
// could be, never long enough to pass a marker.
constexpr unsigned pair_mask = 0x7f7fu;

constexpr unsigned pair_index(char first, char second) noexcept
{
    const unsigned low =
        static_cast<unsigned char>(std::endian::native == std::endian::little ? first : second);
    const unsigned high =
        static_cast<unsigned char>(std::endian::native == std::endian::little ? second : first);
    return (high << 8 | low) & pair_mask;
}

unsigned pair_index_at(const char* bytes) noexcept
{
    std::uint16_t pair = 0;
    std::memcpy(&pair, bytes, sizeof pair);
    return pair & pair_mask;
}

// For a pair that ends a window, how far the window may move with no marker
// starting in between: for a pair that stands at `end - 1` and `end` in a
// marker's first `window` bytes, a marker could start `window - 1 - end`
// bytes on; 0 means one may start here.
constexpr std::array<std::uint8_t, pair_mask + 1> window_step = [] {
    std::array<std::uint8_t, pair_mask + 1> steps{};
    steps.fill(static_cast<std::uint8_t>(window - 1));
    for (std::string_view marker : markers) {
        for (std::size_t end = 1; end < window; ++end) {
            std::uint8_t& step = steps[pair_index(marker[end - 1], marker[end])];
            step = std::min(step, static_cast<std::uint8_t>(window - 1 - end));
        }
    }
    return steps;
}();

// Every marker that occurs in `user_agent`, found in a single pass: where a
// marker may start, the markers that begin with that byte are compared.
marker_set markers_in(std::string_view user_agent) noexcept
{
    marker_set found = 0;
    const char* const text = user_agent.data();
    const std::size_t size = user_agent.size();
    if (size < window) return found;
    const std::size_t last = size - window; // the last place a window starts
    std::size_t at = 0;
    while (at <= last) {
        const std::uint8_t step = window_step[pair_index_at(text + at + window - 2)];
        if (step != 0) {
            at += step;
            continue;
        }
        marker_set candidates = starting_with[static_cast<unsigned char>(text[at])];
        const std::string_view rest(text + at, size - at);
        while (candidates != 0) {
            const int i = std::countr_zero(candidates);
            candidates = static_cast<marker_set>(candidates & (candidates - 1));
            if (rest.starts_with(markers[static_cast<std::size_t>(i)])) {
                found = static_cast<marker_set>(found | (1u << i));
            }
        }
        ++at;
    }
    return found;
}

// The index of the first rule of a list of `rule_count` whose marker is in
// `found`, bit 0 standing for the list's first rule; `rule_count` when none is.
std::uint8_t first_hit(std::size_t rule_count, unsigned found) noexcept
{
    found &= (1u << rule_count) - 1;
    return static_cast<std::uint8_t>(found != 0 ? static_cast<std::size_t>(std::countr_zero(found))
                                                : rule_count);
}

} // namespace

label_indices classify_indices(std::string_view user_agent) noexcept
{
    const unsigned found = markers_in(user_agent);
    return {first_hit(os_count, found), first_hit(browser_rules.size(), found >> os_count)};
}
