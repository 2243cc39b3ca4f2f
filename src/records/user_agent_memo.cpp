#include "records/user_agent_memo.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Eight bytes as a little-endian word, whatever the machine's byte order, so
// that an agent goes to the same set everywhere.
std::uint64_t load_word(const char* bytes) noexcept
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (std::size_t i = 0; i < sizeof word; ++i) {
            swapped = (swapped << 8u) | (word & 0xffu);
            word >>= 8u;
        }
        word = swapped;
    }
    return word;
}

// Fewer than eight bytes, the same way.
std::uint64_t load_short(const char* bytes, std::size_t count) noexcept
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8u * i);
    }
    return word;
}

constexpr int set_bits = std::countr_zero(memo_sets);
static_assert(std::size_t{1} << set_bits == memo_sets, "the sets are a power of two");
static_assert(memo_ways == 2, "a set's slot used last tells the other, used less recently");

bool holds(const memo_slot& slot, std::string_view agent) noexcept
{
    return slot.length == agent.size() &&
           std::memcmp(slot.agent.data(), agent.data(), agent.size()) == 0;
}

// The hash takes all the bytes, eight at a time: agents that differ in one
// digit of a version are different agents, and a hash of a few sampled bytes
// sent most agents of a real log to the same few slots. The words are only
// added up, into their sum and the sum of the running sums, which weighs
// each word by its place, so that the loop has no product; the last word
// ends at the agent's end and may take bytes of the one before again. The
// two sums and the length meet at the end, one sum turned by half a word,
// and two products, each after a fold of the high bits down (a product
// carries each bit only upwards), mix every bit of them into the top bits,
// which pick the set. The lookup has it inline, as its call cost more than
// its loop on a short agent.
inline std::size_t set_of(std::string_view agent) noexcept
{
    constexpr std::uint64_t odd = 0x9e3779b97f4a7c15u;
    constexpr std::uint64_t other_odd = 0xc2b2ae3d27d4eb4fu;
    constexpr std::size_t word = sizeof(std::uint64_t);
    const char* bytes = agent.data();
    const std::size_t size = agent.size();
    std::uint64_t sum = 0;
    std::uint64_t weighted = 0;
    if (size < word) {
        sum = load_short(bytes, size);
        weighted = sum;
    } else {
        std::size_t at = 0;
        for (; at + 2 * word <= size; at += 2 * word) {
            sum += load_word(bytes + at);
            weighted += sum;
            sum += load_word(bytes + at + word);
            weighted += sum;
        }
        if (at + word <= size) {
            sum += load_word(bytes + at);
            weighted += sum;
            at += word;
        }
        if (at < size) {
            sum += load_word(bytes + size - word);
            weighted += sum;
        }
    }
    std::uint64_t hash = sum ^ std::rotl(weighted, 32) ^ (size * odd);
    hash = (hash ^ (hash >> 33u)) * odd;
    hash = (hash ^ (hash >> 29u)) * other_odd;
    hash ^= hash >> 32u;
    return static_cast<std::size_t>(hash >> (64 - set_bits));
}

} // namespace

std::size_t memo_set_of(std::string_view agent) noexcept
{
    return set_of(agent);
}

label_indices classify_remembered(user_agent_memo& memo, std::string_view user_agent) noexcept
{
    if (user_agent.empty() || user_agent.size() > memo_agent_bytes)
        return classify_indices(user_agent);
    const memo_slot& previous = memo.sets[memo.last_set][memo.recent[memo.last_set] & 1u];
    if (holds(previous, user_agent)) return previous.labels;
    const std::size_t set = set_of(user_agent);
    memo.last_set = set;
    std::array<memo_slot, memo_ways>& slots = memo.sets[set];
    const std::size_t last = memo.recent[set] & 1u;
    if (holds(slots[last], user_agent)) return slots[last].labels;
    memo_slot& other = slots[last ^ 1u];
    memo.recent[set] = static_cast<std::uint8_t>(last ^ 1u);
    if (holds(other, user_agent)) return other.labels;
    other.length = static_cast<std::uint16_t>(user_agent.size());
    other.labels = classify_indices(user_agent);
    std::memcpy(other.agent.data(), user_agent.data(), user_agent.size());
    return other.labels;
}
