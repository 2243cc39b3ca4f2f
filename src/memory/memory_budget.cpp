#include "memory/memory_budget.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::uint64_t fixed_margin = std::uint64_t{16} << 20;

} // namespace

std::size_t budget_for(const memory_facts& facts) noexcept
{
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    std::optional<std::uint64_t> have = facts.physical;
    if (facts.available) {
        const std::uint64_t swap = facts.swap_free.value_or(0);
        have = *facts.available > most - swap ? most : *facts.available + swap;
    }
    if (facts.group_room) have = have ? std::min(*have, *facts.group_room) : *facts.group_room;
    if (!have) return std::numeric_limits<std::size_t>::max();

    const std::uint64_t keep = *have / 16 + fixed_margin;
    const std::uint64_t budget = *have > keep ? *have - keep : 0;
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(budget, std::numeric_limits<std::size_t>::max()));
}

memory_budget startup_budget() noexcept
{
    return memory_budget{budget_for(read_memory_facts(""))};
}
