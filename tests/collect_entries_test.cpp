// collect_entries: the records own their texts (the input may be overwritten
// afterwards), come in line order, survive sets of records that die in any
// order, and nothing comes from empty or unfit text. The fields are long
// enough to leave the strings' inner buffers, so they live in the texts' pool.
#include "log_entry.h"

#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <vector>

namespace {

std::string line(std::string_view ip, std::string_view request, std::string_view referrer,
                 std::string_view user_agent)
{
    std::string text(ip);
    text += " - - [22/Dec/2025:08:00:02 +0000] \"";
    text += request;
    text += "\" 200 512 \"";
    text += referrer;
    text += "\" \"";
    text += user_agent;
    text += "\"\n";
    return text;
}

const std::string_view long_request = "GET /blog/2025/12/how-to-rotate-logs/?q=logs&page=2 HTTP/1.1";
const std::string_view long_referrer = "https://www.example.com/docs/install.html";
const std::string_view chrome = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0";

TEST(CollectEntries, RecordsOwnTheirTextsInLineOrder)
{
    std::string text = line("2001:db8:85a3:0:0:8a2e:370:7334", long_request, long_referrer, chrome) +
                       "not a line of the log\n" + line("192.0.2.1", "GET / HTTP/1.1", "-", "curl/8.11.1") +
                       line("192.0.2.2", std::string(1 << 20, 'r'), std::string(300, 'f'), "");
    std::pmr::monotonic_buffer_resource texts;
    std::vector<log_entry> entries = collect_entries(text, texts);
    text.assign(text.size(), 'x'); // nothing of the records may point into the text

    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].ip, "2001:db8:85a3:0:0:8a2e:370:7334");
    EXPECT_EQ(entries[0].timestamp, "22/Dec/2025:08:00:02 +0000");
    EXPECT_EQ(entries[0].request, long_request);
    EXPECT_EQ(entries[0].status, "200");
    EXPECT_EQ(entries[0].bytes, "512");
    EXPECT_EQ(entries[0].referrer, long_referrer);
    EXPECT_EQ(entries[0].os, "Linux");
    EXPECT_EQ(entries[0].browser, "Google Chrome");
    EXPECT_EQ(entries[1].ip, "192.0.2.1");
    EXPECT_EQ(entries[1].browser, "curl (CLI Tool)");
    EXPECT_EQ(entries[2].request, std::string_view(std::string(1 << 20, 'r')));
    EXPECT_EQ(entries[2].referrer, std::string_view(std::string(300, 'f')));
    EXPECT_EQ(entries[2].os, "Unknown OS");
}

TEST(CollectEntries, RecordSetsLiveAndDieInAnyOrder)
{
    const std::string text = line("192.0.2.7", long_request, long_referrer, chrome);
    std::pmr::monotonic_buffer_resource texts;
    std::vector<log_entry> first = collect_entries(text, texts);
    std::vector<log_entry> second = collect_entries(text + text, texts);
    first = collect_entries(text + text + text, texts); // the first set dies while the second lives
    second.clear();
    std::vector<log_entry> third = collect_entries(text, texts);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(third.size(), 1u);
    for (const log_entry& entry : first) {
        EXPECT_EQ(entry.request, long_request);
        EXPECT_EQ(entry.referrer, long_referrer);
    }
    EXPECT_EQ(third[0].request, long_request);
}

TEST(CollectEntries, EmptyAndUnfitTextsGiveNoRecords)
{
    std::pmr::monotonic_buffer_resource texts;
    EXPECT_TRUE(collect_entries("", texts).empty());
    EXPECT_TRUE(collect_entries("\n\n\n", texts).empty());
    EXPECT_TRUE(collect_entries("192.0.2.1 - alice [t] \"GET / HTTP/1.1\" 200 1 \"-\" \"-\"\n", texts).empty());
}

} // namespace
