#include "user_agent_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct classified {
    std::string_view user_agent;
    std::string_view os;
    std::string_view browser;
};

// Each row turns on the order of the rules or on the exact spelling of a marker.
constexpr classified cases[] = {
    // Every label, reached by an ordinary current user agent.
    {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36 Edg/131.0.0.0",
     "Windows 10/11", "Microsoft Edge"},
    {"Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/109.0.0.0 Safari/537.36 OPR/95.0.0.0",
     "Windows 7", "Opera"},
    {"Mozilla/5.0 (iPhone; CPU iPhone OS 18_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.2 Mobile/15E148 Safari/604.1",
     "iOS (iPhone)", "Apple Safari"},
    {"Mozilla/5.0 (iPad; CPU OS 17_6 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.6 Mobile/15E148 Safari/604.1",
     "iOS (iPad)", "Apple Safari"},
    {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Mobile Safari/537.36",
     "Android", "Google Chrome"},
    {"Mozilla/5.0 (Macintosh; Intel Mac OS X 14.7; rv:133.0) Gecko/20100101 Firefox/133.0", "macOS", "Mozilla Firefox"},
    {"Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0", "Linux", "Mozilla Firefox"},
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
    EXPECT_EQ(classify_os("\0\xff"s "Android"), "Android");
    EXPECT_EQ(classify_browser("a\0curl/"s), "curl (CLI Tool)");
    EXPECT_EQ(classify_browser("Chrome\0/"s), "Unknown Browser/Bot");
}

} // namespace
