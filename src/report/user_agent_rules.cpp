#include "report/user_agent_rules.h"

#include <bit>
#include <cstdint>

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

constexpr unsigned pair_of(char first, char second) noexcept
{
    return unsigned{static_cast<unsigned char>(first)} << 8 |
           unsigned{static_cast<unsigned char>(second)};
}

// One bit for each pair of bytes: set when some marker begins with that pair.
// Few pairs of a user agent pass, so the scan rarely stops to compare.
constexpr std::array<std::uint64_t, 65536 / 64> pair_starts = [] {
    std::array<std::uint64_t, 65536 / 64> bits{};
    for (std::string_view marker : markers) {
        unsigned pair = pair_of(marker[0], marker[1]);
        bits[pair / 64] |= std::uint64_t{1} << (pair % 64);
    }
    return bits;
}();

// Every marker that occurs in `user_agent`, found in a single pass: only at
// a pair of bytes that begins some marker are the markers that begin with
// its first byte compared, and a position whose byte begins no marker is
// stepped over with the one before it.
marker_set markers_in(std::string_view user_agent) noexcept
{
    marker_set found = 0;
    if (user_agent.size() < 2) return found;
    std::size_t at = 0;
    while (at + 1 < user_agent.size()) {
        const auto next = static_cast<unsigned char>(user_agent[at + 1]);
        const unsigned pair = pair_of(user_agent[at], user_agent[at + 1]);
        if ((pair_starts[pair / 64] >> (pair % 64) & 1) != 0) {
            marker_set candidates = starting_with[static_cast<unsigned char>(user_agent[at])];
            const std::string_view rest(user_agent.data() + at, user_agent.size() - at);
            while (candidates != 0) {
                const int i = std::countr_zero(candidates);
                candidates = static_cast<marker_set>(candidates & (candidates - 1));
                if (rest.starts_with(markers[static_cast<std::size_t>(i)])) {
                    found = static_cast<marker_set>(found | (1u << i));
                }
            }
        }
        at += starting_with[next] == 0 ? std::size_t{2} : std::size_t{1};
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
