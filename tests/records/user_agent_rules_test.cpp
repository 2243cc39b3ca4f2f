#include "records/user_agent_rules.h"

#include "regex_reference.h"
#include "rule_labels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct classified {
    std::string_view user_agent;
    std::string_view os;
    std::string_view browser;
};

// Each row turns on the order of the rules or on the exact spelling of a marker.
constexpr classified cases[] = {
    // Every label, reached by an ordinary current user agent.
    {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/131.0.0.0 Safari/537.36 Edg/131.0.0.0",
     "Windows 10/11", "Microsoft Edge"},
    {"Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/109.0.0.0 Safari/537.36 OPR/95.0.0.0",
     "Windows 7", "Opera"},
    {"Mozilla/5.0 (iPhone; CPU iPhone OS 18_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
     "Gecko) Version/18.2 Mobile/15E148 Safari/604.1",
     "iOS (iPhone)", "Apple Safari"},
    {"Mozilla/5.0 (iPad; CPU OS 17_6 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
     "Version/17.6 Mobile/15E148 Safari/604.1",
     "iOS (iPad)", "Apple Safari"},
    {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/131.0.0.0 Mobile Safari/537.36",
     "Android", "Google Chrome"},
    {"Mozilla/5.0 (Macintosh; Intel Mac OS X 14.7; rv:133.0) Gecko/20100101 Firefox/133.0", "macOS",
     "Mozilla Firefox"},
    {"Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0", "Linux",
     "Mozilla Firefox"},
    {"curl/8.11.1", "Unknown OS", "curl (CLI Tool)"},
    {"Googlebot/2.1 (+http://www.google.com/bot.html)", "Unknown OS", "Unknown Browser/Bot"},
    {"", "Unknown OS", "Unknown Browser/Bot"},

    // Earlier rules win.
    {"(iPad; Macintosh)", "iOS (iPad)", "Unknown Browser/Bot"},
    {"(iPhone; iPad)", "iOS (iPhone)", "Unknown Browser/Bot"},
    {"Linux before Android", "Android", "Unknown Browser/Bot"},
    {"iPhone Windows NT 6.1 Windows NT 10.0", "Windows 10/11", "Unknown Browser/Bot"},
    {"Safari/1 Firefox/2", "Unknown OS", "Apple Safari"},
    {"curl/8 Firefox/2", "Unknown OS", "Mozilla Firefox"},
    {"Safari/1 OPR/2 Chrome/3", "Unknown OS", "Opera"},

    // Other Windows versions fall through to the later rules.
    {"Windows NT 6.3", "Unknown OS", "Unknown Browser/Bot"},
    {"Windows NT 10.1; Linux", "Linux", "Unknown Browser/Bot"},
    {"Windows NT 6.10", "Windows 7", "Unknown Browser/Bot"},

    // Markers are exact, case-sensitive substrings, hits inside words count.
    {"linux android iphone macintosh", "Unknown OS", "Unknown Browser/Bot"},
    {"chrome/1 safari/2 firefox/3 CURL/4 edg/5 opr/6", "Unknown OS", "Unknown Browser/Bot"},
    {"NotLinuxReally", "Linux", "Unknown Browser/Bot"},
    {"Edge/18 Chrome/70", "Unknown OS", "Google Chrome"},
    {"Edg /1 Chrome /2 Safari", "Unknown OS", "Unknown Browser/Bot"},
    {"libcurl/7.88", "Unknown OS", "curl (CLI Tool)"},
    {"Edg", "Unknown OS", "Unknown Browser/Bot"},
    {"xEdg/", "Unknown OS", "Microsoft Edge"},
};

TEST(UserAgentRules, EachCaseGetsItsLabels)
{
    for (const classified& c : cases) {
        SCOPED_TRACE(std::string(c.user_agent));
        EXPECT_EQ(classify_os(c.user_agent), c.os);
        EXPECT_EQ(classify_browser(c.user_agent), c.browser);
    }
}

TEST(UserAgentRules, MarkersMatchAnywhereIncludingAroundOtherBytes)
{
    // A marker at the very start, the very end, and beside NUL and high bytes.
    using namespace std::string_literals;
    EXPECT_EQ(classify_os("Linux"), "Linux");
    EXPECT_EQ(classify_os("\0\xff"s
                          "Android"),
              "Android");
    EXPECT_EQ(classify_browser("a\0curl/"s), "curl (CLI Tool)");
    EXPECT_EQ(classify_browser("Chrome\0/"s), "Unknown Browser/Bot");
}

} // namespace

// A marker must count wherever it stands, up to the last byte of the user
// agent, and the earlier rule must win whichever of two markers comes first
// in the text.
namespace {

std::string placed(std::size_t before, std::string_view marker, std::size_t after)
{
    std::string user_agent(before, '.');
    user_agent.append(marker);
    user_agent.append(after, '.');
    return user_agent;
}

TEST(UserAgentRules, EveryMarkerCountsAtEveryPlace)
{
    for (std::size_t before = 0; before < 40; ++before) {
        for (std::size_t after : {0u, 1u, 2u, 17u}) {
            for (const user_agent_rule& rule : os_rules) {
                EXPECT_EQ(classify_os(placed(before, rule.marker, after)), rule.label)
                    << before << ' ' << after;
            }
            for (const user_agent_rule& rule : browser_rules) {
                EXPECT_EQ(classify_browser(placed(before, rule.marker, after)), rule.label)
                    << before << ' ' << after;
            }
        }
    }
}

TEST(UserAgentRules, EarlierRuleWinsWhereverBothMarkersStand)
{
    auto check = [](const auto& rules, std::string_view user_agent_labels::*label) {
        for (std::size_t first = 0; first < rules.size(); ++first) {
            for (std::size_t second = first + 1; second < rules.size(); ++second) {
                for (std::size_t gap : {0u, 1u, 15u, 16u, 30u}) {
                    std::string earlier_first =
                        placed(gap, rules[first].marker, gap) + std::string(rules[second].marker);
                    std::string later_first =
                        placed(gap, rules[second].marker, gap) + std::string(rules[first].marker);
                    for (const std::string& user_agent : {earlier_first, later_first}) {
                        EXPECT_EQ(classify(user_agent).*label, rules[first].label) << user_agent;
                    }
                }
            }
        }
    };
    check(os_rules, &user_agent_labels::os);
    check(browser_rules, &user_agent_labels::browser);
}

TEST(UserAgentRules, MarkerCutShortAtTheEndDoesNotCount)
{
    for (const user_agent_rule& rule : os_rules) {
        std::string_view cut = rule.marker.substr(0, rule.marker.size() - 1);
        EXPECT_EQ(classify_os(placed(1, cut, 0)), os_fallback) << cut;
    }
    for (const user_agent_rule& rule : browser_rules) {
        std::string_view cut = rule.marker.substr(0, rule.marker.size() - 1);
        EXPECT_EQ(classify_browser(placed(1, cut, 0)), browser_fallback) << cut;
    }
}

} // namespace

// The scan reads only some pairs of bytes and compares only the markers
// that its table names for them, so an agent made of pieces of markers
// tries it where it could miss one: markers that overlap, share their first
// bytes or their pairs, are cut short at either end, start the agent, or
// stand beside bytes of 128 and more, whose pairs share an index with
// others. Every such agent gets the labels of the plain walk of the lists.
namespace {

std::vector<std::string> marker_pieces()
{
    std::vector<std::string> pieces{" ", ".", "/", "(", "; ", "0", "\xff", std::string(1, '\0')};
    auto add = [&pieces](std::string_view marker) {
        for (std::size_t from = 0; from < marker.size(); ++from) {
            pieces.emplace_back(marker.substr(from));
            pieces.emplace_back(marker.substr(0, from + 1));
        }
        std::string high(marker);
        high[high.size() / 2] = static_cast<char>(high[high.size() / 2] | 0x80);
        pieces.push_back(high);
    };
    for (const user_agent_rule& rule : os_rules) add(rule.marker);
    for (const user_agent_rule& rule : browser_rules) add(rule.marker);
    return pieces;
}

TEST(UserAgentRules, AgentsOfMarkerPiecesGetTheLabelsOfTheWalk)
{
    const std::vector<std::string> pieces = marker_pieces();
    std::uint32_t state = 12345; // the same agents on every machine
    auto next = [&state](std::size_t bound) {
        state = state * 1103515245u + 12345u;
        return static_cast<std::size_t>(state >> 8) % bound;
    };
    for (int agent_number = 0; agent_number < 20000; ++agent_number) {
        std::string agent;
        const std::size_t count = 1 + next(8);
        for (std::size_t i = 0; i < count; ++i) agent += pieces[next(pieces.size())];
        const user_agent_labels labels = classify(agent);
        ASSERT_EQ(labels.os, walk_rules(os_rules, os_fallback, agent)) << agent;
        ASSERT_EQ(labels.browser, walk_rules(browser_rules, browser_fallback, agent)) << agent;
    }
}

} // namespace
