// Remembering the labels of recent user agents.
//
// A log repeats its user agents: a few hundred distinct ones over thousands of
// lines is usual. The memo maps a user agent to its two labels in a table of
// slots, each holding a whole user agent of up to `memo_agent_bytes` bytes,
// chosen by a hash of it. A lookup compares the whole user agent with the
// slot's, so its answer is exact; a miss classifies as usual and takes the
// slot. Work stays linear in the user agent: one comparison, at most one
// classification and one copy, however the slots collide. Longer user agents
// are classified every time.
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
