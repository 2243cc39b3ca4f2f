// Remembering the labels of recent user agents.
//
// A log repeats its user agents, so a table of slots, picked by a hash of the
// whole agent, holds agents of up to `memo_agent_bytes` with their labels. A
// lookup compares the whole agent, so its answer is exact; a miss classifies
// and takes the slot. Work stays linear in the agent however slots collide:
// one hash, one comparison, at most one classification and one copy. Longer
// agents are classified every time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "user_agent_rules.h"

inline constexpr std::size_t memo_agent_bytes = 256;
inline constexpr std::size_t memo_slots = 2048;

struct memo_slot {
    std::uint16_t length; // 0 for a slot not yet taken: empty agents are not remembered
    label_indices labels;
    std::array<char, memo_agent_bytes> agent;
};
static_assert(memo_agent_bytes <= UINT16_MAX, "a slot's length holds the longest agent it takes");

// Zero bytes are an empty memo, so `calloc` makes one.
struct user_agent_memo {
    std::array<memo_slot, memo_slots> slots;
};

// The slot that `user_agent` takes, from a hash of all its bytes.
std::size_t memo_slot_of(std::string_view user_agent) noexcept;

// The labels of `user_agent`, exactly as `classify_indices` gives them.
label_indices classify_remembered(user_agent_memo& memo, std::string_view user_agent) noexcept;
