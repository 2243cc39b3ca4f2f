// The matcher against the format's own definition.
//
// `line_pattern` compiled by the standard library's ECMAScript engine is the
// reference: for every line here the hand-written matcher must agree with it
// on fit or no fit and on the exact position of all seven groups. The lines
// are a table of the cases that matter and many generated ones, all short
// enough for the reference engine; the long hostile lines at the end have
// answers known by construction. Every line is handed over with the padding
// that the tool's texts have, since the searches read past a line's end.
#include "padded_text.h"
#include "quick_paths.h"
#include "records/line_matcher.h"
#include "records/usual_line.h"
#include "regex_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// Both answers as offsets and lengths of the seven groups in the line.
reference_match spans_of(std::string_view line, const std::optional<line_match>& found)
{
    reference_match result;
    if (!found) return result;
    result.fits = true;
    const std::string_view groups[7] = {found->ip,        found->timestamp, found->request,
                                        found->status,    found->bytes,     found->referrer,
                                        found->user_agent};
    for (std::size_t group = 0; group < 7; ++group) {
        result.groups[group] = {static_cast<std::size_t>(groups[group].data() - line.data()),
                                groups[group].size()};
    }
    return result;
}

reference_match tool_match(std::string_view line)
{
    const padded_text padded(line);
    return spans_of(padded, match_line(padded));
}

std::string escaped(std::string_view bytes)
{
    std::string out;
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string describe(const reference_match& result, std::string_view line)
{
    if (!result.fits) return "no fit";
    std::string out = "fit:";
    for (const auto& [offset, length] : result.groups) {
        out += " [" + std::to_string(offset) + "+" + std::to_string(length) + " \"" +
               escaped(line.substr(offset, length)) + "\"]";
    }
    return out;
}

// Fails with both results spelled out when the matcher and the reference differ.
void expect_agrees_with_reference(const std::string& line)
{
    const reference_match expected = regex_search_line(line);
    const reference_match actual = tool_match(line);
    EXPECT_EQ(actual, expected) << "line:      \"" << escaped(line) << "\"\n"
                                << "reference: " << describe(expected, line) << "\n"
                                << "matcher:   " << describe(actual, line);
}

constexpr std::string_view good =
    R"(192.0.2.1 - - [10/Oct/2026:13:55:36 +0000] "GET /a.html HTTP/1.1" 200 2326 "http://example.com/" "Mozilla/5.0 (X11; Linux x86_64) Firefox/133.0")";

struct table_case {
    const char* behaviour;
    std::string line;
    bool fits;
};

const table_case table[] = {
    {"an ordinary line fits", std::string(good), true},
    {"empty line", "", false},
    {"whitespace only", " \t\r\v\f", false},
    {"size written as a hyphen", R"(h - - [t] "r" 200 - "f" "u")", true},
    {"size of digits then a hyphen", R"(h - - [t] "r" 200 1- "f" "u")", false},
    {"size hyphen then digits", R"(h - - [t] "r" 200 -1 "f" "u")", false},
    {"two hyphens as size", R"(h - - [t] "r" 200 -- "f" "u")", false},
    {"empty referrer and user agent", R"(h - - [t] "r" 200 1 "" "")", true},
    {"empty request", R"(h - - [t] "" 200 1 "f" "u")", false},
    {"empty brackets", R"(h - - [] "r" 200 1 "f" "u")", false},
    {"status of one digit", R"(h - - [t] "r" 2 1 "f" "u")", true},
    {"status of five digits", R"(h - - [t] "r" 20000 1 "f" "u")", true},
    {"status not digits", R"(h - - [t] "r" 2x0 1 "f" "u")", false},
    {"status missing", R"(h - - [t] "r"  1 "f" "u")", false},
    {"user name instead of hyphen", R"(h - frank [t] "r" 200 1 "f" "u")", false},
    {"identity instead of hyphen", R"(h ident - [t] "r" 200 1 "f" "u")", false},
    {"double hyphen as user", R"(h - -- [t] "r" 200 1 "f" "u")", false},
    {"runs of spaces and tabs between fields",
     "h \t - \t\t- \t [t]\t \"r\"  \t200\t\t1  \"f\"\t\"u\"", true},
    {"every whitespace kind between fields", "h\v-\f-\r[t]\n\"r\"\t200 1\v\"f\"\f\"u\"", true},
    {"no whitespace before the bracket", R"(h - -[t] "r" 200 1 "f" "u")", false},
    {"no whitespace before the request", R"(h - - [t]"r" 200 1 "f" "u")", false},
    {"no whitespace before the user agent", R"(h - - [t] "r" 200 1 "f""u")", false},
    {"leading spaces skipped", "   h - - [t] \"r\" 200 1 \"f\" \"u\"", true},
    {"a prefix of several tokens skipped", R"(Dec 22 host nginx: h - - [t] "r" 200 1 "f" "u")",
     true},
    {"a prefix glued to the address", R"(prefix:h - - [t] "r" 200 1 "f" "u")", true},
    {"trailing fields ignored", R"(h - - [t] "r" 200 1 "f" "u" extra "more")", true},
    {"carriage return at the end ignored", "h - - [t] \"r\" 200 1 \"f\" \"u\"\r", true},
    {"missing closing quote of the user agent", R"(h - - [t] "r" 200 1 "f" "u)", false},
    {"quote inside the request", R"(h - - [t] "GET /a"b HTTP/1.1" 200 1 "f" "u")", false},
    {"escaped quote inside the request", R"(h - - [t] "GET /a\"b HTTP/1.1" 200 1 "f" "u")", false},
    {"escaped quote inside the referrer", R"(h - - [t] "r" 200 1 "a\"b" "u")", false},
    {"quote inside the user agent ends it", R"(h - - [t] "r" 200 1 "f" "a"b")", true},
    {"escaped quote inside the user agent ends it", R"(h - - [t] "r" 200 1 "f" "a\"b")", true},
    {"time holding spaces and quotes", R"(h - - [a "b" c] "r" 200 1 "f" "u")", true},
    {"time holding an opening bracket", R"(h - - [[t] "r" 200 1 "f" "u")", true},
    {"closing bracket inside the time", R"(h - - [t]t] "r" 200 1 "f" "u")", false},
    {"brackets inside the request", R"(h - - [t] "r]" 200 1 "f" "u")", true},
    {"a near miss, then a line further on", R"(a - - [t] "r" 200 x b - - [t] "r" 200 1 "f" "u")",
     true},
    {"a fit inside the time of a failed attempt", R"(a - - [x b - - [t] "r" 200 1 "f" "u")", true},
    {"an attempt failing after a shared bracket", R"(a - - [x b - - [y] "r" 2 1 "f")", false},
    {"the address may be any bytes", "\xff\x80\x01!- - - [t] \"r\" 200 1 \"f\" \"u\"", true},
    {"NUL bytes are not whitespace", "h\0x - - [t] \"r\" 200 1 \"f\" \"u\""s, true},
    {"NUL inside fields", "h - - [\0] \"\0\" 200 1 \"\0\" \"\0\""s, true},
    {"NUL instead of a space", "h -\0- [t] \"r\" 200 1 \"f\" \"u\""s, false},
    {"high bytes are not whitespace",
     "h - - [t] \"r\" 200\xa0"
     "1 \"f\" \"u\"",
     false},
    {"hyphen as the address", R"(- - - [t] "r" 200 1 "f" "u")", true},
    {"the address made of hyphens and brackets", R"(-[- - - [t] "r" 200 1 "f" "u")", true},
    {"one hyphen too few", R"(- - [t] "r" 200 1 "f" "u")", false},
    {"two lines glued by a line feed",
     "x - - [t] \"r\" 1 1 \"f\" \"u\"\ny - - [t] \"r\" 2 2 \"f\" \"u\"", true},
    {"the line ends after each field", R"(h - - [t] "r" 200 1)", false},
};

TEST(LineMatcher, TableAgreesWithReference)
{
    for (const table_case& c : table) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(regex_search_line(c.line).fits, c.fits) << "the table itself is wrong";
        expect_agrees_with_reference(c.line);
    }
}

TEST(LineMatcher, FieldsOfAnOrdinaryLine)
{
    const padded_text line(good);
    std::optional<line_match> m = match_line(line);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ip, "192.0.2.1");
    EXPECT_EQ(m->timestamp, "10/Oct/2026:13:55:36 +0000");
    EXPECT_EQ(m->request, "GET /a.html HTTP/1.1");
    EXPECT_EQ(m->status, "200");
    EXPECT_EQ(m->bytes, "2326");
    EXPECT_EQ(m->referrer, "http://example.com/");
    EXPECT_EQ(m->user_agent, "Mozilla/5.0 (X11; Linux x86_64) Firefox/133.0");
}

TEST(LineMatcher, FitStartsAtTheTokenBeforeTheHyphens)
{
    const padded_text line(R"(  Dec 22 prefix:h - - [t] "r" 200 1 "f" "u")");
    std::optional<line_match> m = match_line(line);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ip, "prefix:h");
}

TEST(LineMatcher, QuoteInsideUserAgentEndsIt)
{
    const padded_text line(R"(h - - [t] "r" 200 1 "f" "Bot \"x\" 1.0")");
    std::optional<line_match> m = match_line(line);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->user_agent, R"(Bot \)");
}

// Well-formed lines that the mutations start from.
const std::string_view templates[] = {
    good,
    R"(h - - [t] "r" 2 - "" "")",
    R"(2001:db8::1 - - [22/Dec/2026:08:01:12 +0100] "POST /api?x=1&y=[2] HTTP/2.0" 404 - "-" "curl/8.11.1")",
    "10.0.0.1\t-\t-\t[x]\t\"GET / HTTP/1.0\"\t304\t0\t\"-\"\t\"Wget\"\r",
    R"(a - - [b] "c" 1 2 "d" "e" f - - [g] "h" 3 4 "i" "j")",
};

// Bytes and pieces that decide whether and where the pattern fits.
const std::string_view pieces[] = {
    " ",    "\t",    "\n",   "\v",  "\f",     "\r",   "-",
    "[",    "]",     "\"",   "\\",  "0",      "7",    std::string_view("\0", 1),
    "\x80", "\xff",  "\xa0", "a",   " - - [", "] \"", "\" 200 ",
    " - ",  "\" \"", " 1 ",  "- -",
};

TEST(LineMatcher, GeneratedLinesAgreeWithReference)
{
    std::mt19937_64 random(20261222);
    auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };

    for (int round = 0; round < 200000; ++round) {
        std::string line(templates[below(std::size(templates))]);
        std::size_t edits = 1 + below(4);
        for (std::size_t edit = 0; edit < edits; ++edit) {
            std::size_t at = below(line.size() + 1);
            std::string_view piece = pieces[below(std::size(pieces))];
            switch (below(5)) {
            case 0:
                line.insert(at, piece);
                break;
            case 1:
                line.replace(at, std::min(piece.size(), line.size() - at), piece);
                break;
            case 2:
                line.erase(at, 1 + below(3));
                break;
            case 3:
                line.insert(at, line.substr(below(line.size() + 1), below(12)));
                break;
            default:
                if (at < line.size()) line[at] = static_cast<char>(random());
                break;
            }
        }
        expect_agrees_with_reference(line);
        if (testing::Test::HasFailure()) {
            FAIL() << "stopped at round " << round;
        }
    }
}

// Lines far beyond what the reference engine survives; their answers are known
// by construction. They also guard against work that grows faster than the line.
// `piece` as many times as it takes to reach `total_bytes`; built by doubling,
// so that even a one-byte piece costs a few copies of the result.
std::string repeated(std::string_view piece, std::size_t total_bytes)
{
    const std::size_t size = (total_bytes + piece.size() - 1) / piece.size() * piece.size();
    std::string out;
    out.reserve(size);
    out += piece;
    while (out.size() * 2 <= size) out += out;
    out.append(out, 0, size - out.size());
    return out;
}

constexpr std::size_t hostile_size = std::size_t{16} << 20;

// The address and the digit runs are scanned a chunk of the vector unit at a
// time (eight or sixteen bytes). Each run here is one to three chunks long,
// so its end falls at every offset in a chunk and, for the size, in the last
// bytes of the line, and is followed by each byte that ends it or must
// not: the whitespace bytes, their neighbours, and the same bytes with the
// high bit set, which neither run may take for whitespace or a digit.
TEST(LineMatcher, RunEndsAtEveryOffsetInAWord)
{
    const char after_run[] = {'\t',   '\n',   '\v',   '\f', '\r',   ' ',    '\x08',
                              '\x0e', '\x1f', '\x21', '\0', '\x80', '\x89', '\x8d',
                              '\xa0', '\xff', '/',    ':',  '\xb0', '\xb9', '-',
                              '"',    'a',    '0',    '9'};
    struct shape {
        const char* behaviour;
        std::string_view before; // the text before the run
        char run;                // the run's bytes
        std::string_view rest;   // the text after the byte that follows it
    };
    const shape shapes[] = {
        {"the address", "", 'a', " - - [t] \"r\" 200 1 \"f\" \"u\""},
        {"the status", "h - - [t] \"r\" ", '7', " 1 \"f\" \"u\""},
        {"the size", "h - - [t] \"r\" 200 ", '7', " \"f\" \"u\""},
        {"the size near the line's end", "h - - [t] \"r\" 200 ", '7', "\"\" \"\""},
        {"the size at the line's end", "h - - [t] \"r\" 200 ", '7', ""},
    };
    for (const shape& s : shapes) {
        for (std::size_t length = 1; length <= 24; ++length) {
            for (char byte : after_run) {
                std::string line(s.before);
                line.append(length, s.run);
                line += byte;
                line += s.rest;
                SCOPED_TRACE(std::string(s.behaviour) + ": " + escaped(line));
                expect_agrees_with_reference(line);
            }
        }
    }
}

TEST(LineMatcher, HostileLinesWithoutAFit)
{
    const std::string_view shapes[] = {
        "a - - [",                    // no closing bracket anywhere
        "a - - [x] \"",               // every request runs into the next attempt
        "a - - [x] \"r\" 1 1 \"f\" ", // the user agent never opens
        "a - - [x] \"r\" 1 1 \"",     // the referrer swallows the next attempt
        "- ",                         // hyphens without a bracket
        "\"",                         // quotes only
        "] \"",                       // brackets and quotes without a start
    };
    for (std::string_view shape : shapes) {
        SCOPED_TRACE(escaped(shape));
        const padded_text line(repeated(shape, hostile_size));
        EXPECT_FALSE(match_line(line));
        // One unmatched bracket in front keeps every attempt's time open.
        const padded_text opened("a - - [" + std::string(line.view()) + "]");
        EXPECT_FALSE(match_line(opened));
    }
}

struct hostile_fit {
    std::string_view shape;  // repeated over the whole line
    std::string_view suffix; // completes one attempt
    std::string_view ip;
    bool fit_in_last_repetition; // or else at the very start
    std::ptrdiff_t ip_shift;     // where the address starts in that repetition
};

TEST(LineMatcher, HostilePrefixThenAFit)
{
    const hostile_fit cases[] = {
        // The first time stays open until the suffix closes it.
        {"a - - [", "] \"r\" 200 1 \"f\" \"u\"", "a", false, 0},
        // Every request runs into the next attempt but the last one's.
        {"a - - [x] \"", "r\" 200 1 \"f\" \"u\"", "\"a", true, -1},
        // Every user agent fails to open but the last one's.
        {"a - - [x] \"r\" 1 1 \"f\" ", "\"u\"", "a", true, 0},
    };
    for (const hostile_fit& c : cases) {
        SCOPED_TRACE(escaped(c.shape));
        const std::string prefix = repeated(c.shape, hostile_size);
        const padded_text line(prefix + std::string(c.suffix));
        std::optional<line_match> m = match_line(line);
        ASSERT_TRUE(m);
        const std::ptrdiff_t ip_at =
            c.fit_in_last_repetition
                ? static_cast<std::ptrdiff_t>(prefix.size() - c.shape.size()) + c.ip_shift
                : 0;
        EXPECT_EQ(m->ip.data() - line.begin(), ip_at);
        EXPECT_EQ(m->ip, c.ip);
        EXPECT_EQ(m->user_agent, "u");
        EXPECT_EQ(m->user_agent.data() + 2, line.end());
    }
}

// Lines on which every attempt reaches the same closing bracket, each line a
// few megabytes. The matcher remembers that bracket, and the bracket whose
// remainder already failed; without either memo these lines take time that
// grows with the square of their length, seconds where they need milliseconds,
// and the short CTest timeout of these tests (tests/CMakeLists.txt) fails them.
//
// A line is `a - - [` repeated, so that each repetition starts one attempt
// whose time is still open, then `before`, a long run of `x` (no whitespace,
// quote or bracket), `after` and `tail`, either nothing or a line that fits.
// The times all close at the first `]` of `before` or `after`, and no attempt
// of the repeated part fits, so a fit can only be the tail's own: the
// reference's answer for the tail alone, moved to where the tail stands.
struct shared_bracket_case {
    const char* behaviour;
    std::string_view before;
    std::string_view after;
    std::string_view tail;
};

constexpr std::string_view attempt = "a - - [";
constexpr std::string_view fitting_tail = R"( b - - [t] "r" 200 1 "f" "u")";
constexpr std::size_t attempts_size = std::size_t{2} << 20;
constexpr std::size_t run_size = std::size_t{8} << 20;

reference_match moved(reference_match result, std::size_t by)
{
    for (group_span& group : result.groups) group.offset += by;
    return result;
}

void expect_known_answer(const shared_bracket_case& c)
{
    SCOPED_TRACE(c.behaviour);
    std::string line;
    line.reserve(attempts_size + attempt.size() + c.before.size() + run_size + c.after.size() +
                 c.tail.size());
    line += repeated(attempt, attempts_size);
    line += c.before;
    line.append(run_size, 'x');
    line += c.after;
    line += c.tail;
    reference_match expected;
    if (!c.tail.empty()) {
        expected = moved(regex_search_line(c.tail), line.size() - c.tail.size());
        ASSERT_TRUE(expected.fits) << "the tail itself must fit";
    }
    EXPECT_EQ(tool_match(line), expected) << "expected: " << describe(expected, line);
}

// Every attempt's time ends at the same bracket beyond the run, and the rest
// fails right after it: only the remembered bracket keeps each attempt from
// searching the run for it again.
TEST(LineMatcherLinearTime, AttemptsShareOneClosingBracket)
{
    const shared_bracket_case cases[] = {
        {"the line ends at the bracket", "", "]", ""},
        {"a fit after the bracket", "", "]", fitting_tail},
    };
    for (const shared_bracket_case& c : cases) expect_known_answer(c);
}

// Every attempt's rest after the shared bracket fails only beyond the run:
// only the remembered failure keeps each attempt from scanning the run again.
TEST(LineMatcherLinearTime, FailedRemainderIsNotTriedAgain)
{
    const shared_bracket_case cases[] = {
        {"the request never closes", "] \"", "", ""},
        {"the request closes inside a fit", "] \"", "", fitting_tail},
    };
    for (const shared_bracket_case& c : cases) expect_known_answer(c);
}

TEST(LineMatcher, MegabyteFieldsAreKeptWhole)
{
    const std::string agent = repeated("Mozilla/5.0 (X11; Linux) ", std::size_t{8} << 20);
    const std::string time = repeated("t ", std::size_t{3} << 20);
    const std::string address = repeated("\x80", std::size_t{2} << 20);
    const padded_text line(address + " - - [" + time + "] \"GET / HTTP/1.1\" 200 1 \"-\" \"" +
                           agent + "\"");
    std::optional<line_match> m = match_line(line);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ip, address);
    EXPECT_EQ(m->timestamp, time);
    EXPECT_EQ(m->user_agent, agent);
}

// The quick path against the general matcher on the text that it sees cut
// at every length: where it gives a fit, the fit must be `match_line`'s on
// the line that the cut leaves, and its end that line's end; where it gives
// none, the general way answers, so declining is always right. Each cut is
// copied into a block of the heap of its exact size and the padding that the
// tool's buffer has past its bytes (`text_padding`), filled with the rest of
// the text, which no search may take, and then zeros: a read past the
// padding is one the sanitizers see. A line that the quick path must take,
// `taken`, it takes on the whole text: a search that stops short of its byte
// makes it decline, which no fit would show.
void expect_quick_path_agrees(const std::string& whole, bool taken = false)
{
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        const std::unique_ptr<char[]> block = std::make_unique<char[]>(cut + text_padding);
        std::memcpy(block.get(), whole.data(), std::min(whole.size(), cut + text_padding));
        const std::string_view seen(block.get(), cut);
        const std::string_view line = seen.substr(0, seen.find('\n'));
        line_match fit;
        const char* line_end = match_usual_line(seen.data(), seen.data() + cut, fit);
        if (cut == whole.size()) {
            EXPECT_TRUE(line_end != nullptr || !taken) << escaped(seen);
        }
        if (line_end == nullptr) continue;
        EXPECT_EQ(spans_of(line, fit), tool_match(line)) << escaped(seen) << " cut at " << cut;
        EXPECT_EQ(line_end, line.data() + line.size()) << escaped(seen) << " cut at " << cut;
    }
}

// Lines of the usual form and lines that leave it at each of its places,
// followed by nothing, a line feed, or another line: the quick path must
// agree with the general matcher on all of them, and take the usual ones.
TEST(UsualLine, AgreesWithTheGeneralMatcherOnEveryCut)
{
    const struct {
        const char* what;
        std::string line;
        bool usual;
    } cases[] = {
        {"usual", "10.0.0.1 - - [t] \"GET / HTTP/1.1\" 200 512 \"-\" \"Mozilla/5.0\"", true},
        {"usual, carriage return", "h - - [t] \"r\" 1 - \"\" \"\"\r", true},
        {"usual, text after the agent", "h - - [t] \"r\" 200 1 \"f\" \"u\" \"more\" x", true},
        {"usual, NUL and high bytes", "\x80\xff - - [\0] \"\x85\" 200 1 \"\xfe\" \"\0\x0b\""s,
         true},
        {"two spaces after the address", "h  - - [t] \"r\" 200 1 \"f\" \"u\"", false},
        {"a tab before the status", "h - - [t] \"r\"\t200 1 \"f\" \"u\"", false},
        {"a user name", "h - bob [t] \"r\" 200 1 \"f\" \"u\"", false},
        {"a user name, then a fit",
         "h - bob [t] \"r\" 200 1 \"f\" \"u\" g - - [t] \"r\" 404 1 \"\" \"u\"", false},
        {"a line that starts with a space", " h - - [t] \"r\" 200 1 \"f\" \"u\"", false},
        {"an empty time", "h - - [] \"r\" 200 1 \"f\" \"u\"", false},
        {"an empty request", "h - - [t] \"\" 200 1 \"f\" \"u\"", false},
        {"no status", "h - - [t] \"r\"  1 \"f\" \"u\"", false},
        {"bytes neither digits nor a hyphen", "h - - [t] \"r\" 200 x \"f\" \"u\"", false},
        {"no space after the status", "h - - [t] \"r\" 200x1 \"f\" \"u\"", false},
        {"a tab after the bytes", "h - - [t] \"r\" 200 1\t\"f\" \"u\"", false},
        {"a hyphen after the bytes' digits", "h - - [t] \"r\" 200 1- \"f\" \"u\"", false},
        {"no quote before the referrer", "h - - [t] \"r\" 200 1 f\" \"u\"", false},
        {"an agent that never closes", "h - - [t] \"r\" 200 1 \"f\" \"u", false},
        {"a bracket missing", "h - - [t \"r\" 200 1 \"f\" \"u\"", false},
        {"the address alone", "h", false},
        {"an empty line", "", false},
    };
    const std::string usual_next = "\n192.0.2.7 - - [t] \"GET /\" 404 - \"r\" \"a\"\n";
    QuickPaths().each([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            for (const std::string& after : {std::string(), std::string("\n"), std::string("\r\n"),
                                             usual_next, std::string("\"] \" 200 1 \"\" \"\"\n")}) {
                expect_quick_path_agrees(c.line + after);
            }
            const padded_text text(c.line + usual_next);
            line_match fit;
            EXPECT_EQ(match_usual_line(text.begin(), text.end(), fit) != nullptr, c.usual);
        }
    });
}

// The searches step a chunk or a block of 64 bytes at a time: every field's
// end at every offset of a step, and at the text's end, must still be found
// exactly, and a line of the usual form taken.
TEST(UsualLine, FieldEndsAtEveryOffsetOfAStep)
{
    QuickPaths().each([] {
        for (std::size_t width = 1; width <= 140; ++width) {
            const std::string field(width, 'x');
            const std::string digits(width, '7');
            const std::string lines[] = {
                "h - - [t] \"r\" " + digits + " 1 \"f\" \"u\"",
                "h - - [t] \"r\" 200 " + digits + " \"f\" \"u\"",
                field + " - - [t] \"r\" 200 1 \"f\" \"u\"",
                "h - - [" + field + "] \"r\" 200 1 \"f\" \"u\"",
                "h - - [t] \"" + field + "\" 200 1 \"f\" \"u\"",
                "h - - [t] \"r\" 200 1 \"" + field + "\" \"u\"",
                "h - - [t] \"r\" 200 1 \"f\" \"" + field + "\"",
                "h - - [t] \"r\" 200 1 \"f\" \"" + field + "\n\"",
                "h - - [" + field + "\n] \"r\" 200 1 \"f\" \"u\"",
            };
            // A status or a size that reaches the end of the block past the
            // request, and a line feed in a field, leave the line to the general way.
            const bool taken[] = {width < 60, width < 58, true,  true, true,
                                  true,       true,       false, false};
            for (std::size_t i = 0; i < std::size(lines); ++i) {
                expect_quick_path_agrees(lines[i] + "\n", taken[i]);
            }
        }
    });
}

// The address ends at the first whitespace byte, tab to carriage return or a
// space, and at no byte next to them, wherever it falls in a step.
TEST(UsualLine, AddressEndsAtWhitespaceOnly)
{
    const char bytes[] = {'\x08', '\t', '\n', '\v',   '\f',   '\r', '\x0e',
                          '\x1f', ' ',  '!',  '\x80', '\xff', '\0'};
    QuickPaths().each([&] {
        for (std::size_t before = 0; before <= 20; ++before) {
            for (char byte : bytes) {
                expect_quick_path_agrees(std::string(before, 'a') + byte +
                                         "b - - [t] \"r\" 200 1 \"f\" \"u\"\n");
            }
        }
    });
}

} // namespace
