// Remembering the labels of recent user agents.
//
// A log repeats its user agents, so a table of slots holds agents of up to
// `memo_agent_bytes` with their labels, in sets of two slots picked by a hash
// of the whole agent. A lookup compares the whole agent, so its answer is
// exact; a miss classifies and takes the slot of its set used less recently.
// Consecutive lines often come from one client, so the slot of the last
// lookup is compared first, before any hash. Work stays linear in the agent
// however agents collide: one hash, at most three comparisons, one
// classification and one copy. Longer agents are classified every time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/user_agent_rules.h"

inline constexpr std::size_t memo_agent_bytes = 252;
inline constexpr std::size_t memo_slots = 2048;
inline constexpr std::size_t memo_ways = 2; // slots in a set
inline constexpr std::size_t memo_sets = memo_slots / memo_ways;

struct memo_slot {
    std::uint16_t length; // 0 for a slot not yet taken: empty agents are not remembered
    label_indices labels;
    std::array<char, memo_agent_bytes> agent;
};
static_assert(memo_agent_bytes <= UINT16_MAX, "a slot's length holds the longest agent it takes");
static_assert(sizeof(memo_slot) == 256,
              "a slot is a power of two, which its address needs no product for");

// Zero bytes are an empty memo, so `calloc` makes one.
struct user_agent_memo {
    std::array<std::array<memo_slot, memo_ways>, memo_sets> sets;
    std::array<std::uint8_t, memo_sets> recent; // the slot of each set used last
    std::size_t last_set;                       // the set of the last lookup
};

// The set that `user_agent` goes to, from a hash of all its bytes.
std::size_t memo_set_of(std::string_view user_agent) noexcept;

// The labels of `user_agent`, exactly as `classify_indices` gives them.
label_indices classify_remembered(user_agent_memo& memo, std::string_view user_agent) noexcept;
