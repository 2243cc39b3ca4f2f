// classify_remembered: whatever the memo holds, the answer is classify's.
//
// The memo can only go wrong by answering for another user agent than the one
// asked about. The dangerous one shares its set and nearly all its bytes, so
// each case here is a pair of agents with different labels that differ in one
// place, numbered until the two fall into the same set: the second must not
// be taken for the first, nor the first for the second when it comes back.
// More agents than a set holds take each other's slots, and must still be
// each answered as their own.
#include "records/user_agent_memo.h"

#include "rule_labels.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct twin_case {
    const char* difference;
    std::function<std::string(const std::string& number)> first;
    std::function<std::string(const std::string& number)> second;
};

void expect_classify(user_agent_memo& memo, const std::string& agent)
{
    const label_indices expected = classify_indices(agent);
    const label_indices remembered = classify_remembered(memo, agent);
    EXPECT_EQ(remembered.os, expected.os) << agent;
    EXPECT_EQ(remembered.browser, expected.browser) << agent;
}

TEST(UserAgentMemo, AgentsSharingASlotAreNotTakenForEachOther)
{
    // The number comes first, so that each pair enters the bytes where its
    // twins differ with a hash state of its own.
    const twin_case cases[] = {
        {"the last byte", [](const std::string& n) { return n + " Linux"; },
         [](const std::string& n) { return n + " Linuz"; }},
        {"a byte in the middle", [](const std::string& n) { return n + " Mozilla (iPad) x"; },
         [](const std::string& n) { return n + " Mozilla (iPod) x"; }},
        {"one more byte at the end", [](const std::string& n) { return n + " curl"; },
         [](const std::string& n) { return n + " curl/"; }},
    };
    for (const twin_case& c : cases) {
        SCOPED_TRACE(c.difference);
        std::string first;
        std::string second;
        for (int i = 0; i < 100 * static_cast<int>(memo_sets); ++i) {
            first = c.first(std::to_string(i));
            second = c.second(std::to_string(i));
            if (memo_set_of(first) == memo_set_of(second)) break;
        }
        ASSERT_EQ(memo_set_of(first), memo_set_of(second)) << "no pair shares a set";
        const user_agent_labels a = classify(first);
        const user_agent_labels b = classify(second);
        ASSERT_TRUE(a.os != b.os || a.browser != b.browser)
            << "the twins must differ in their labels";

        auto memo = std::make_unique<user_agent_memo>();
        for (const std::string* agent : {&first, &second, &first, &second, &first}) {
            expect_classify(*memo, *agent); // all but the first two from the memo
        }
    }
}

TEST(UserAgentMemo, MoreAgentsThanASetHoldsAreEachTheirOwn)
{
    // Three agents with labels different from one another's, in one set:
    // numbered agents of each ending, until one set has one of every ending.
    const std::string endings[] = {" Linux", " iPad", " curl/"};
    std::map<std::size_t, std::array<std::string, 3>> by_set;
    std::vector<std::string> agents;
    for (int i = 0; agents.empty() && i < 100 * static_cast<int>(memo_sets); ++i) {
        for (std::size_t e = 0; e < 3 && agents.empty(); ++e) {
            const std::string agent = std::to_string(i) + endings[e];
            std::array<std::string, 3>& same_set = by_set[memo_set_of(agent)];
            same_set[e] = agent;
            if (!same_set[0].empty() && !same_set[1].empty() && !same_set[2].empty()) {
                agents.assign(same_set.begin(), same_set.end());
            }
        }
    }
    ASSERT_EQ(agents.size(), 3U) << "no three agents share a set";
    auto memo = std::make_unique<user_agent_memo>();
    for (const std::size_t i : {0U, 1U, 2U, 0U, 1U, 2U, 2U, 0U, 0U, 1U, 0U, 2U, 1U}) {
        expect_classify(*memo, agents[i]);
    }
}

// The memo is only fast if agents that differ in one byte spread over the
// slots, wherever that byte sits: in a whole word, at a word's top byte, or in
// the partial word at the end.
TEST(UserAgentMemo, EveryByteOfAnAgentMovesItsSlot)
{
    for (const std::size_t length : {std::size_t{5}, std::size_t{13}, std::size_t{24}}) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string agent(length, 'a');
            std::set<std::size_t> slots;
            for (int value = 0; value < 64; ++value) {
                agent[at] = static_cast<char>('0' + value);
                slots.insert(memo_set_of(agent));
            }
            EXPECT_GE(slots.size(), 48U) << "length " << length << ", byte " << at;
        }
    }
}

// Agents longer than a slot bypass the memo; one that begins with a stored
// agent is still its own.
TEST(UserAgentMemo, AgentsLongerThanASlotAreClassifiedWhole)
{
    const std::string fills_a_slot = std::string(memo_agent_bytes - 4, 'x') + "curl";
    const std::string one_byte_more = fills_a_slot + "/";
    const std::string far_longer = std::string(4 * memo_agent_bytes, 'y') + " Android curl/";
    auto memo = std::make_unique<user_agent_memo>();
    for (const std::string& agent : {fills_a_slot, one_byte_more, fills_a_slot, far_longer,
                                     far_longer, one_byte_more, std::string()}) {
        expect_classify(*memo, agent);
    }
}

} // namespace
