#include "user_agent_memo.h"

#include <cstdint>
#include <cstring>

namespace {

std::uint64_t load_word(const char* bytes) noexcept
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

// The hash takes all the bytes, eight at a time. Agents that differ in one
// digit of a version are different agents, so no byte can be left out: a hash
// of a few sampled bytes sent most agents of a real log to the same few slots.
std::size_t memo_slot_of(std::string_view agent) noexcept
{
    constexpr std::uint64_t odd = 0x9e3779b97f4a7c15u;
    std::uint64_t hash = agent.size();
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= agent.size(); at += sizeof(std::uint64_t)) {
        hash = (hash ^ load_word(agent.data() + at)) * odd;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, agent.data() + at, agent.size() - at);
    hash = (hash ^ tail) * odd;
    return static_cast<std::size_t>(hash >> 40) % memo_slots;
}

user_agent_labels classify_remembered(user_agent_memo& memo, std::string_view user_agent) noexcept
{
    if (user_agent.empty() || user_agent.size() > memo_agent_bytes) return classify(user_agent);
    memo_slot& slot = memo.slots[memo_slot_of(user_agent)];
    if (slot.filled && slot.length == user_agent.size() &&
        std::memcmp(slot.agent.data(), user_agent.data(), user_agent.size()) == 0) {
        return slot.labels;
    }
    slot.filled = true;
    slot.length = user_agent.size();
    slot.labels = classify(user_agent);
    std::memcpy(slot.agent.data(), user_agent.data(), user_agent.size());
    return slot.labels;
}
