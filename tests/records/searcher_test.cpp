// search_log: records in line order, of two offsets each, whose fields read
// back exactly as the format cut them. A field is found again from the
// record's offsets by the bytes that end the fields before it, so the lines
// here put those bytes inside fields, leave as little room as the format
// allows between fields, and end where the format ends.
#include "records/searcher.h"

#include "entry_fields.h"
#include "padded_text.h"
#include "quick_paths.h"
#include "records/user_agent_memo.h"
#include "regex_reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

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

std::optional<searched_log> search(std::string_view text, memory_budget budget = unlimited_memory)
{
    heap_array<char> buffer = padded_buffer(text);
    EXPECT_TRUE(buffer.data);
    return search_log(std::move(buffer), budget);
}

std::vector<std::string_view> fields(const entry_fields& f)
{
    return {f.ip, f.timestamp, f.request, f.status, f.bytes, f.referrer, f.os, f.browser};
}

// Where `field`, a view into `line`, a view into `text`, starts in `text`.
std::ptrdiff_t expected_offset(std::string_view text, std::string_view line, std::string_view field)
{
    return (line.data() - text.data()) + (field.data() - line.data());
}

// Every record of `log` against the reference's fit of each line of `text`.
void expect_reference_records(std::string_view text, const searched_log& log)
{
    std::size_t n = 0;
    for (std::string_view one : reference_lines(text)) {
        const std::optional<line_match> expected = regex_line_match(one);
        if (!expected) continue;
        ASSERT_LT(n, log.entries.size);
        const std::vector<std::string_view> want = {
            expected->ip,
            expected->timestamp,
            expected->request,
            expected->status,
            expected->bytes,
            expected->referrer,
            walk_rules(os_rules, os_fallback, expected->user_agent),
            walk_rules(browser_rules, browser_fallback, expected->user_agent)};
        const entry_fields got = fields_of(log, n);
        EXPECT_EQ(fields(got), want) << "record " << n + 1 << " of line: " << one;
        // Every text lies in the log's own buffer, where its line has it.
        const std::vector<std::string_view> read = fields(got);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(read[i].data() - log.text.data.get(), expected_offset(text, one, want[i]));
        }
        ++n;
    }
    EXPECT_EQ(log.entries.size, n);
}

// Lines whose six fields take all of the line but the separators: one byte
// between fields, an empty user agent, no line feed at the end, between
// lines that do not fit.
TEST(Searcher, TightLinesReadBackWhole)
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

    const std::optional<searched_log> log = search(text);
    ASSERT_TRUE(log);
    expect_reference_records(text, *log);
}

// Lines end at line feeds only: a carriage return stays in its line, an
// empty line is a line, the last line needs no line feed and one at the very
// end adds none. Runs of usual lines, which the quick path takes many at a
// time, are broken by lines of other forms and by lines that do not fit, at
// the start, at the end and around the quick path's runs and the first
// growth of the records, on each build of the quick path.
TEST(Searcher, CutsAtLineFeedsOnly)
{
    const std::string usual = R"(h - - [t] "r" 200 1 "f" "u")";
    const std::string other = R"(h  - - [t] "r" 200 1 "f" "u")";
    const std::string many = [&] {
        std::string text;
        for (int n = 0; n < 1300; ++n) {
            text += std::to_string(n) + usual.substr(1) + '\n';
            if (n == 254 || n == 255 || n == 600 || n == 1023) text += other + '\n';
            if (n == 511 || n == 1024) text += "x\n\n";
        }
        return text;
    }();
    const std::string texts[] = {
        "",
        "\n",
        "a\nb",
        usual,
        usual + "\n" + usual,
        usual + "\r\n\n" + usual + "\n",
        usual + " x\ny\n" + other,
        "x\n" + usual + "\n\n",
        usual + "\r" + usual + "\n",
        other + "\n" + usual + "\n" + other,
        "a\0b\n"s + usual + "\0\n"s,
        many,
        many + usual,
        many + other,
    };
    QuickPaths().each([&] {
        for (const std::string& text : texts) {
            SCOPED_TRACE(text.substr(0, 80));
            const std::optional<searched_log> log = search(text);
            ASSERT_TRUE(log);
            expect_reference_records(text, *log);
        }
    });
}

// A record keeps two offsets; every other field is found again by the bytes
// that end the fields before it. Each line puts those bytes where they could
// be taken for a separator: in the address, the time, the request, the
// referrer, next to a size of "-", and with runs of every kind of whitespace.
TEST(Searcher, FieldsReadBackWhereverTheirSeparatorsStand)
{
    const std::string lines[] = {
        R"([::1] - - [t] "r" 200 1 "f" "u")",
        R"(a"[-]" - - [t] "r" 200 1 "f" "u")",
        R"(h - - [22/Dec/2026 "quoted" [x - -] "GET / HTTP/1.1" 200 - "-" "u")",
        R"(h - - [t] "GET /[a] - - 200 1 HTTP/1.1" 200 1 "f" "u")",
        R"(h - - [t] "r" 200 - "][" "u")",
        R"(h - - [t] "r" 0099 - "" "")",
        R"(h - - [t] "r" 200 12345 "a referrer with spaces - - 2 3" "Linux")",
        "h\t\v-\f\r-  [t]\t\t\"r\"\v200\f-\r\"\"\t\"Windows NT 10.0 Edg/\"",
        "\xff\x80 - - [\x01] \"\x7f\" 1 1 \"\xfe\" \"\"",
    };
    std::string text;
    for (const std::string& one : lines) text += one + '\n';
    const std::optional<searched_log> log = search(text);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->entries.size, std::size(lines));
    expect_reference_records(text, *log);
}

// A record keeps the lengths of its address and status in a few bytes; a
// length that does not fit there is marked, and the field is scanned for
// its end instead. Statuses around the largest length kept, and an address
// whose length is marked, read back whole.
TEST(Searcher, LongAddressesAndStatusesReadBackWhole)
{
    std::string text;
    const std::size_t digits[] = {1, 65534, 65535, 65536, 100000};
    for (const std::size_t n : digits)
        text += "a - - [t] \"r\" " + std::string(n, '7') + " - \"\" \"\"\n";
    const std::optional<searched_log> log = search(text);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->entries.size, std::size(digits));
    for (std::size_t i = 0; i < std::size(digits); ++i) {
        EXPECT_EQ(status_of(log_text(*log), log->entries.data.get()[i]).size(), digits[i]);
        EXPECT_EQ(fields_of(*log, i).status, std::string(digits[i], '7'));
    }

    const padded_text line("192.0.2.1 - - [t] \"r\" 200 - \"\" \"\"");
    struct length_case {
        std::size_t kept;
        std::uint32_t stored;
    };
    for (const length_case c : {length_case{9, 9}, length_case{long_ip - 1, long_ip - 1},
                                length_case{long_ip, long_ip}}) {
        const log_entry entry = make_entry(0, c.kept, 22, 3, {});
        EXPECT_EQ(entry.ip_length, c.stored);
        if (c.stored == long_ip) {
            EXPECT_EQ(ip_of(line, entry), "192.0.2.1") << "a marked length is scanned for";
        }
    }
    EXPECT_EQ(status_of(line, make_entry(0, 9, 22, long_status, {})), "200");
}

TEST(Searcher, RecordsComeInLineOrderWithTheirLabels)
{
    const std::string text =
        line("2001:db8:85a3:0:0:8a2e:370:7334", "GET /a HTTP/1.1", "https://example.com/",
             "Mozilla/5.0 (X11; Linux x86_64) Chrome/131.0.0.0") +
        "not a line of the log\n" + line("192.0.2.1", "GET / HTTP/1.1", "-", "curl/8.11.1") +
        line("192.0.2.2", std::string(1 << 20, 'r'), std::string(300, 'f'), "");
    const std::optional<searched_log> log = search(text);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->entries.size, 3u);
    const entry_fields first = fields_of(*log, 0);
    EXPECT_EQ(first.ip, "2001:db8:85a3:0:0:8a2e:370:7334");
    EXPECT_EQ(first.timestamp, "22/Dec/2025:08:00:02 +0000");
    EXPECT_EQ(first.status, "200");
    EXPECT_EQ(first.bytes, "512");
    EXPECT_EQ(first.referrer, "https://example.com/");
    EXPECT_EQ(first.os, "Linux");
    EXPECT_EQ(first.browser, "Google Chrome");
    EXPECT_EQ(fields_of(*log, 1).ip, "192.0.2.1");
    EXPECT_EQ(fields_of(*log, 1).browser, "curl (CLI Tool)");
    const entry_fields last = fields_of(*log, 2);
    EXPECT_EQ(last.request, std::string(1 << 20, 'r'));
    EXPECT_EQ(last.referrer, std::string(300, 'f'));
    EXPECT_EQ(last.os, "Unknown OS");
}

TEST(Searcher, EmptyAndUnfitTextsGiveNoRecords)
{
    for (std::string_view text :
         {"", "\n\n\n", "192.0.2.1 - alice [t] \"GET / HTTP/1.1\" 200 1 \"-\" \"-\"\n"}) {
        const std::optional<searched_log> log = search(text);
        ASSERT_TRUE(log);
        EXPECT_EQ(log->entries.size, 0u);
    }
}

// The memo and the records are taken from the budget: the first room holds
// 1024 records, and the next record needs more.
TEST(Searcher, RecordsStopAtTheBudget)
{
    const std::string fit = line("192.0.2.1", "GET / HTTP/1.1", "-", "curl/8.11.1");
    const std::size_t first_room = sizeof(user_agent_memo) + 1024 * sizeof(log_entry);
    struct budget_case {
        std::size_t fits;
        std::size_t budget;
        bool searches;
    };
    const budget_case cases[] = {
        {0, sizeof(user_agent_memo), true}, {0, sizeof(user_agent_memo) - 1, false},
        {1024, first_room, true},           {1024, first_room - 1, false},
        {1025, first_room, false},
    };
    for (const budget_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fits) + " fits, budget " + std::to_string(c.budget));
        std::string text = "not a line of the log\n";
        for (std::size_t i = 0; i < c.fits; ++i) text += fit;
        const std::optional<searched_log> log = search(text, memory_budget{.remaining = c.budget});
        ASSERT_EQ(log.has_value(), c.searches);
        if (log) {
            EXPECT_EQ(log->entries.size, c.fits);
        }
    }
}

// A buffer with less room past its text than the padding is refused whole,
// before any search reads past it; one with exactly the padding is searched.
TEST(Searcher, RefusesABufferWithoutThePadding)
{
    const std::string text = line("192.0.2.1", "GET / HTTP/1.1", "-", "curl/8.11.1");
    for (const std::size_t room : {text_padding, text_padding - 1, std::size_t{0}}) {
        SCOPED_TRACE(std::to_string(room) + " bytes past the text");
        heap_array<char> buffer;
        ASSERT_TRUE(set_capacity(buffer, text.size() + room));
        std::memcpy(buffer.data.get(), text.data(), text.size());
        std::memset(buffer.data.get() + text.size(), 0, room);
        buffer.size = text.size();
        memory_budget budget = unlimited_memory;
        const std::optional<searched_log> log = search_log(std::move(buffer), budget);
        ASSERT_EQ(log.has_value(), room >= text_padding);
        if (log) {
            EXPECT_EQ(log->entries.size, 1u);
        }
    }
}

} // namespace
