#include "user_agent_memo.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Up to eight bytes as a little-endian word, whatever the machine's byte
// order, so that an agent goes to the same slot everywhere.
std::uint64_t load_word(const char* bytes, std::size_t count) noexcept
{
    unsigned char raw[sizeof(std::uint64_t)] = {};
    std::memcpy(raw, bytes, count);
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word = 0;
        std::memcpy(&word, raw, sizeof word);
        return word;
    } else {
        std::uint64_t word = 0;
        for (std::size_t i = sizeof raw; i-- > 0;) word = (word << 8u) | raw[i];
        return word;
    }
}

constexpr int slot_bits = std::countr_zero(memo_slots);
static_assert(std::size_t{1} << slot_bits == memo_slots, "the slots are a power of two");

} // namespace

// The hash takes all the bytes, eight at a time. Agents that differ in one
// digit of a version are different agents, so no byte can be left out: a hash
// of a few sampled bytes sent most agents of a real log to the same few slots.
// A product carries each bit only upwards, so the slot is the top bits of the
// last one, which every bit of every word reaches. The words go by turns to
// two products of their own, which the processor works out side by side, and
// the two meet at the end, one of them turned by half a word, so that a
// difference in either reaches the top bits; folding the high half down
// before the last product mixes a difference in the last word as well as one
// in the first.
std::size_t memo_slot_of(std::string_view agent) noexcept
{
    constexpr std::uint64_t odd = 0x9e3779b97f4a7c15u;
    constexpr std::uint64_t other_odd = 0xc2b2ae3d27d4eb4fu;
    constexpr std::size_t word = sizeof(std::uint64_t);
    std::uint64_t hash = agent.size();
    std::uint64_t other = other_odd;
    std::size_t at = 0;
    for (; at + 2 * word <= agent.size(); at += 2 * word) {
        hash = (hash ^ load_word(agent.data() + at, word)) * odd;
        other = (other ^ load_word(agent.data() + at + word, word)) * other_odd;
    }
    if (at + word <= agent.size()) {
        hash = (hash ^ load_word(agent.data() + at, word)) * odd;
        at += word;
    }
    other = (other ^ load_word(agent.data() + at, agent.size() - at)) * other_odd;
    hash = (hash ^ std::rotl(other, 32)) * odd;
    hash = (hash ^ (hash >> 32u)) * odd;
    return static_cast<std::size_t>(hash >> (64 - slot_bits));
}

label_indices classify_remembered(user_agent_memo& memo, std::string_view user_agent) noexcept
{
    if (user_agent.empty() || user_agent.size() > memo_agent_bytes)
        return classify_indices(user_agent);
    memo_slot& slot = memo.slots[memo_slot_of(user_agent)];
    if (slot.length == user_agent.size() &&
        std::memcmp(slot.agent.data(), user_agent.data(), user_agent.size()) == 0) {
        return slot.labels;
    }
    slot.length = static_cast<std::uint16_t>(user_agent.size());
    slot.labels = classify_indices(user_agent);
    std::memcpy(slot.agent.data(), user_agent.data(), user_agent.size());
    return slot.labels;
}
