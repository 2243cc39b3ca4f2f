// collect_entries: records in line order whose texts are kept in the front of
// the searched text itself. The danger is a copy that lands on bytes not yet
// searched, so the lines here leave as little room as the format allows
// between what is kept and what comes next.
#include "log_entry.h"
#include "regex_reference.h"
#include "user_agent_memo.h"

#include <gtest/gtest.h>

#include <span>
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

std::optional<entry_list> collect(std::string& text)
{
    memory_budget budget = unlimited_memory;
    return collect_entries(std::span<char>(text.data(), text.size()), budget);
}

std::vector<std::string_view> fields_of(const log_entry& entry)
{
    return {entry.ip, entry.timestamp, entry.request, entry.status, entry.bytes, entry.referrer};
}

// Lines whose six kept fields take all of the line but the separators: one
// byte between fields, an empty user agent, no line feed at the end. Each is
// repeated, so that every line is searched right after the texts of lines
// that filled theirs.
TEST(CollectEntries, KeptTextsNeverOverwriteWhatIsStillToBeSearched)
{
    const std::vector<std::string> tight = {
        "a - - [t] \"r\" 2 1 \"\" \"\"",
        "a - - [t] \"r\" 2 - \"f\" \"\"",
        std::string(300, 'i') + " - - [" + std::string(200, 't') + "] \"" + std::string(500, 'r') +
            "\" 20000 123456789 \"" + std::string(400, 'f') + "\" \"\"",
        "prefix text a\t-\t-\t[t]\t\"r\"\t2\t1\t\"f\"\t\"Linux\"\ttrailing",
        "a - - [t] \"r\" 2 1 \"f\" \"\"\r",
        "not a line of the log",
        "",
    };
    std::string text;
    for (int round = 0; round < 50; ++round) {
        for (const std::string& one : tight) text += one + '\n';
    }
    text += tight[0]; // the last line without its line feed
    const std::string log = text;

    std::optional<entry_list> entries = collect(text);
    ASSERT_TRUE(entries);

    std::size_t n = 0;
    for (std::string_view one : reference_lines(log)) {
        const std::optional<line_match> expected = regex_line_match(one);
        if (!expected) continue;
        ASSERT_LT(n, entries->size);
        const log_entry& entry = entries->data.get()[n++];
        const std::vector<std::string_view> want = {expected->ip,     expected->timestamp, expected->request,
                                                    expected->status, expected->bytes,     expected->referrer};
        EXPECT_EQ(fields_of(entry), want) << "record " << n;
        EXPECT_EQ(entry.os, walk_rules(os_rules, os_fallback, expected->user_agent));
        EXPECT_EQ(entry.browser, walk_rules(browser_rules, browser_fallback, expected->user_agent));
        // Every text is kept in the front of the searched text, none in the log's lines.
        for (std::string_view field : fields_of(entry)) {
            EXPECT_GE(field.data(), text.data());
            EXPECT_LE(field.data() + field.size(), text.data() + text.size());
        }
    }
    EXPECT_EQ(entries->size, n);
}

TEST(CollectEntries, RecordsComeInLineOrderWithTheirLabels)
{
    std::string text = line("2001:db8:85a3:0:0:8a2e:370:7334", "GET /a HTTP/1.1", "https://example.com/",
                            "Mozilla/5.0 (X11; Linux x86_64) Chrome/131.0.0.0") +
                       "not a line of the log\n" + line("192.0.2.1", "GET / HTTP/1.1", "-", "curl/8.11.1") +
                       line("192.0.2.2", std::string(1 << 20, 'r'), std::string(300, 'f'), "");
    std::optional<entry_list> entries = collect(text);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size, 3u);
    const log_entry* e = entries->data.get();
    EXPECT_EQ(e[0].ip, "2001:db8:85a3:0:0:8a2e:370:7334");
    EXPECT_EQ(e[0].timestamp, "22/Dec/2025:08:00:02 +0000");
    EXPECT_EQ(e[0].status, "200");
    EXPECT_EQ(e[0].bytes, "512");
    EXPECT_EQ(e[0].referrer, "https://example.com/");
    EXPECT_EQ(e[0].os, "Linux");
    EXPECT_EQ(e[0].browser, "Google Chrome");
    EXPECT_EQ(e[1].ip, "192.0.2.1");
    EXPECT_EQ(e[1].browser, "curl (CLI Tool)");
    EXPECT_EQ(e[2].request, std::string(1 << 20, 'r'));
    EXPECT_EQ(e[2].referrer, std::string(300, 'f'));
    EXPECT_EQ(e[2].os, "Unknown OS");
}

TEST(CollectEntries, EmptyAndUnfitTextsGiveNoRecords)
{
    for (std::string text : {"", "\n\n\n", "192.0.2.1 - alice [t] \"GET / HTTP/1.1\" 200 1 \"-\" \"-\"\n"}) {
        std::optional<entry_list> entries = collect(text);
        ASSERT_TRUE(entries);
        EXPECT_EQ(entries->size, 0u);
    }
}

// The memo and the records are taken from the budget: the first room holds
// 1024 records, and the next record needs more.
TEST(CollectEntries, RecordsStopAtTheBudget)
{
    const std::string fit = line("192.0.2.1", "GET / HTTP/1.1", "-", "curl/8.11.1");
    const std::size_t first_room = sizeof(user_agent_memo) + 1024 * sizeof(log_entry);
    struct budget_case {
        std::size_t fits;
        std::size_t budget;
        bool collects;
    };
    const budget_case cases[] = {
        {0, sizeof(user_agent_memo), true},
        {0, sizeof(user_agent_memo) - 1, false},
        {1024, first_room, true},
        {1024, first_room - 1, false},
        {1025, first_room, false},
    };
    for (const budget_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fits) + " fits, budget " + std::to_string(c.budget));
        std::string text = "not a line of the log\n";
        for (std::size_t i = 0; i < c.fits; ++i) text += fit;
        memory_budget budget{c.budget};
        const std::optional<entry_list> entries = collect_entries(std::span<char>(text.data(), text.size()), budget);
        ASSERT_EQ(entries.has_value(), c.collects);
        if (entries) {
            EXPECT_EQ(entries->size, c.fits);
        }
    }
}

// The check behind every copy: a text may only move towards the front.
TEST(CollectEntries, KeepTextRefusesACopyThatWouldOverwriteUnreadBytes)
{
    std::string buffer = "0123456789";
    text_store store{buffer.data() + 4};
    EXPECT_FALSE(keep_text(store, std::string_view(buffer).substr(3, 4)));
    EXPECT_EQ(buffer, "0123456789");
    EXPECT_EQ(store.next, buffer.data() + 4);

    std::optional<std::string_view> kept = keep_text(store, std::string_view(buffer).substr(4, 3));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, "456");
    kept = keep_text(store, std::string_view(buffer).substr(8, 2));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, "89");
    EXPECT_EQ(buffer, "0123456899");
    EXPECT_EQ(store.next, buffer.data() + 9);
}

} // namespace
