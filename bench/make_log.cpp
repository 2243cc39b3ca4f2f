// make_log SIZE_MB SEED [--unique-agents]: a realistic combined-format access
// log on standard output.
//
// The log is made for benchmarks: at least SIZE_MB million bytes of lines as
// busy web servers write them (IPv4 and IPv6 clients, current browsers on
// every operating system the rule lists know, bots, scripts and curl, query
// strings, referrers and sizes that may be "-"), with about one line in two
// hundred that does not fit the format (a user name, an empty or quoted
// request, a cut-off line, an empty line). The same SIZE_MB and SEED give the
// same bytes on every machine: the only randomness is splitmix64 and plain
// integer arithmetic on its output, never the standard library's
// distributions, whose results differ between implementations.
//
// With --unique-agents, no two lines have the same user agent: every agent
// carries a build token of its own (eight hex digits, inserted at the end of
// its first comment, or as a comment of its own when it has none), and the
// "-" and empty agents, which cannot carry one, are drawn again. The token
// holds no marker of the rule lists, so every agent keeps its labels. This is
// the worst case for anything that remembers the labels of agents seen before.
// Without the flag, the output is the same as it always was for a seed.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// splitmix64: a tiny generator whose output is fixed by its definition.
struct random_source {
    std::uint64_t state;

    std::uint64_t next() noexcept
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

    // A number in [0, n); the bias of the remainder is far below what matters here.
    unsigned below(unsigned n) noexcept { return static_cast<unsigned>(next() % n); }

    // A number in [low, high].
    unsigned between(unsigned low, unsigned high) noexcept { return low + below(high - low + 1); }

    // True `percent` times in a hundred.
    bool chance(unsigned percent) noexcept { return below(100) < percent; }
};

template <class T, std::size_t N>
const T& pick(random_source& random, const T (&items)[N])
{
    return items[random.below(static_cast<unsigned>(N))];
}

// An entry of a weighted table: `weight` out of the table's total.
struct weighted {
    unsigned weight;
    std::string_view text;
};

template <std::size_t N>
std::string_view pick_weighted(random_source& random, const weighted (&items)[N])
{
    unsigned total = 0;
    for (const weighted& item : items) total += item.weight;
    unsigned roll = random.below(total);
    for (const weighted& item : items) {
        if (roll < item.weight) return item.text;
        roll -= item.weight;
    }
    return items[N - 1].text;
}

void append_number(std::string& out, std::uint64_t value)
{
    char digits[24];
    std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

void append_two_digits(std::string& out, unsigned value)
{
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

void append_hex(std::string& out, unsigned value)
{
    char digits[8];
    std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, 16);
    out.append(digits, written.ptr);
}

// User agents, written with placeholders that vary per request:
// {C} a current Chrome major version, {F} a Firefox one, {E} an Edge version
// (on Chrome's major), {O} an Opera one, {I} an iOS minor version, {A} an
// Android version.
constexpr weighted user_agents[] = {
    // Windows 10/11
    {220, "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
          "Chrome/{C}.0.0.0 Safari/537.36"},
    {70, "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/{C}.0.0.0 Safari/537.36 Edg/{E}"},
    {45, "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:{F}.0) Gecko/20100101 Firefox/{F}.0"},
    {12, "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/{C}.0.0.0 Safari/537.36 OPR/{O}.0.0.0"},
    // Windows 7 and other Windows versions, which no rule names
    {10, "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/109.0.0.0 Safari/537.36"},
    {5, "Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:115.0) Gecko/20100101 Firefox/115.0"},
    {3, "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/109.0.0.0 Safari/537.36 OPR/95.0.0.0"},
    {4, "Mozilla/5.0 (Windows NT 6.3; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/109.0.0.0 Safari/537.36"},
    // macOS
    {60, "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/{C}.0.0.0 Safari/537.36"},
    {50, "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
         "Version/18.{I} Safari/605.1.15"},
    {15, "Mozilla/5.0 (Macintosh; Intel Mac OS X 14.7; rv:{F}.0) Gecko/20100101 Firefox/{F}.0"},
    {8, "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/{C}.0.0.0 Safari/537.36 Edg/{E}"},
    // iPhone and iPad
    {120, "Mozilla/5.0 (iPhone; CPU iPhone OS 18_{I} like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
          "like Gecko) Version/18.{I} Mobile/15E148 Safari/604.1"},
    {20, "Mozilla/5.0 (iPhone; CPU iPhone OS 18_{I} like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
         "like Gecko) CriOS/{C}.0.6778.73 Mobile/15E148 Safari/604.1"},
    {10, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_7 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
         "Gecko) Mobile/15E148 "
         "[FBAN/FBIOS;FBAV/494.0.0.38.106;FBBV/682735930;FBDV/iPhone14,5;FBMD/iPhone;FBSN/iOS;FBSV/"
         "17.7;FBSS/3;FBCR/;FBID/phone;FBLC/en_US;FBOP/5]"},
    {25, "Mozilla/5.0 (iPad; CPU OS 18_{I} like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
         "Version/18.{I} Mobile/15E148 Safari/604.1"},
    // Android
    {130, "Mozilla/5.0 (Linux; Android {A}; K) AppleWebKit/537.36 (KHTML, like Gecko) "
          "Chrome/{C}.0.0.0 Mobile Safari/537.36"},
    {25, "Mozilla/5.0 (Linux; Android {A}; SAMSUNG SM-S921B) AppleWebKit/537.36 (KHTML, like "
         "Gecko) SamsungBrowser/27.0 Chrome/125.0.0.0 Mobile Safari/537.36"},
    {8, "Mozilla/5.0 (Android {A}; Mobile; rv:{F}.0) Gecko/{F}.0 Firefox/{F}.0"},
    {6, "Mozilla/5.0 (Linux; Android {A}; K) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/{C}.0.0.0 Mobile Safari/537.36 OPR/86.0.0.0"},
    {4, "Mozilla/5.0 (Linux; Android {A}; K) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/{C}.0.0.0 Mobile Safari/537.36 EdgA/{E}"},
    // Linux
    {15, "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/{C}.0.0.0 "
         "Safari/537.36"},
    {12, "Mozilla/5.0 (X11; Ubuntu; Linux x86_64; rv:{F}.0) Gecko/20100101 Firefox/{F}.0"},
    {3, "Mozilla/5.0 (X11; Linux x86_64; rv:{F}.0) Gecko/20100101 Firefox/{F}.0"},
    // Bots, which often claim a browser too
    {30, "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)"},
    {20, "Mozilla/5.0 (Linux; Android 6.0.1; Nexus 5X Build/MMB29P) AppleWebKit/537.36 (KHTML, "
         "like Gecko) Chrome/{C}.0.6778.139 Mobile Safari/537.36 (compatible; Googlebot/2.1; "
         "+http://www.google.com/bot.html)"},
    {18, "Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; bingbot/2.0; "
         "+http://www.bing.com/bingbot.htm) Chrome/{C}.0.0.0 Safari/537.36"},
    {8, "Mozilla/5.0 (compatible; YandexBot/3.0; +http://yandex.com/bots)"},
    {10, "Mozilla/5.0 (compatible; AhrefsBot/7.0; +http://ahrefs.com/robot/)"},
    {6, "Mozilla/5.0 (compatible; SemrushBot/7~bl; +http://www.semrush.com/bot.html)"},
    {5, "facebookexternalhit/1.1 (+http://www.facebook.com/externalhit_uatext.php)"},
    {4, "Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; GPTBot/1.2; "
        "+https://openai.com/gptbot)"},
    // Scripts and tools
    {10, "curl/8.{I}.1"},
    {6, "python-requests/2.32.3"},
    {4, "Go-http-client/1.1"},
    {3, "Wget/1.21.4"},
    {2, "Apache-HttpClient/4.5.14 (Java/17.0.13)"},
    {8, "-"},
    {1, ""},
};

// How user agents are written: as drawn, or each with a token of its own.
struct agent_style {
    bool unique = false;
    std::uint32_t written = 0; // agents written so far, when unique
};

// Eight hex digits, different for each of the first 2^32 values of `count`
// (multiplying by an odd number is a bijection modulo 2^32).
void append_token(std::string& out, std::uint32_t count)
{
    const std::uint32_t scrambled = count * 0x9e3779b1u;
    for (int shift = 28; shift >= 0; shift -= 4)
        out += "0123456789abcdef"[(scrambled >> shift) & 0xf];
}

// The agent that starts at `start` of `out` gets the next token: before the
// closing parenthesis of its first comment, or as a comment at its end.
void add_unique_token(std::string& out, std::size_t start, agent_style& style)
{
    std::string token = "build/";
    append_token(token, style.written++);
    const std::size_t open = out.find('(', start);
    const std::size_t close = open == std::string::npos ? open : out.find(')', open);
    if (close == std::string::npos) {
        out += " (";
        out += token;
        out += ')';
        return;
    }
    out.insert(close, "; " + token);
}

void append_user_agent(random_source& random, std::string& out, agent_style& style)
{
    const std::size_t start = out.size();
    std::string_view text = pick_weighted(random, user_agents);
    while (style.unique && (text.empty() || text == "-")) text = pick_weighted(random, user_agents);
    // One version of each kind per user agent, so that "rv:" and "Firefox/" agree.
    const unsigned chrome = random.between(120, 131);
    const unsigned firefox = random.between(115, 133);
    const unsigned opera = random.between(105, 115);
    const unsigned ios_minor = random.between(0, 6);
    const unsigned android = random.between(10, 15);
    const unsigned edge_build = random.between(2100, 2900);
    const unsigned edge_patch = random.between(10, 99);
    while (!text.empty()) {
        std::size_t brace = text.find('{');
        out.append(text.substr(0, brace));
        if (brace == std::string_view::npos) break;
        switch (text[brace + 1]) {
        case 'C':
            append_number(out, chrome);
            break;
        case 'F':
            append_number(out, firefox);
            break;
        case 'O':
            append_number(out, opera);
            break;
        case 'I':
            append_number(out, ios_minor);
            break;
        case 'A':
            append_number(out, android);
            break;
        case 'E':
            append_number(out, chrome);
            out += ".0.";
            append_number(out, edge_build);
            out += '.';
            append_number(out, edge_patch);
            break;
        default:
            break;
        }
        text.remove_prefix(brace + 3);
    }
    if (style.unique) add_unique_token(out, start, style);
}

void append_ipv4(random_source& random, std::string& out)
{
    append_number(out, random.between(1, 223));
    for (int part = 0; part < 3; ++part) {
        out += '.';
        append_number(out, random.below(256));
    }
}

void append_ipv6(random_source& random, std::string& out)
{
    constexpr std::string_view prefixes[] = {
        "2001:db8:", "2a02:810d:", "2600:1700:", "2a01:4f8:", "2001:4860:"};
    out.append(pick(random, prefixes));
    append_hex(out, random.below(0x10000));
    if (random.chance(40)) {
        out += "::";
        append_hex(out, random.below(0x10000));
        return;
    }
    for (int part = 0; part < 5; ++part) {
        out += ':';
        append_hex(out, random.below(0x10000));
    }
}

// Clients come back: most requests are from an address seen before.
void append_client(random_source& random, std::string& out)
{
    random_source client{random.chance(70) ? random.below(3000) : random.next()};
    if (client.chance(18)) {
        append_ipv6(client, out);
    } else {
        append_ipv4(client, out);
    }
}

// The date of day `days` after 1970-01-01, by the civil calendar.
struct civil_date {
    unsigned year;
    unsigned month;
    unsigned day;
};

civil_date date_of(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = days / 146097;
    const auto day_of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    const auto year = static_cast<unsigned>(static_cast<std::int64_t>(year_of_era) + era * 400 +
                                            (month <= 2 ? 1 : 0));
    return {year, month, day};
}

void append_time(std::string& out, std::uint64_t seconds)
{
    constexpr std::string_view months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    civil_date date = date_of(static_cast<std::int64_t>(seconds / 86400));
    auto in_day = static_cast<unsigned>(seconds % 86400);
    append_two_digits(out, date.day);
    out += '/';
    out.append(months[date.month - 1]);
    out += '/';
    append_number(out, date.year);
    out += ':';
    append_two_digits(out, in_day / 3600);
    out += ':';
    append_two_digits(out, in_day / 60 % 60);
    out += ':';
    append_two_digits(out, in_day % 60);
    out.append(" +0000");
}

constexpr std::string_view words[] = {
    "logs",        "nginx",      "release-notes", "pricing",  "docs",
    "install",     "kubernetes", "summer-sale",   "contact",  "how-to-rotate-logs",
    "performance", "security",   "faq",           "about-us", "careers",
    "rust",
};

void append_path(random_source& random, std::string& out)
{
    switch (random.below(10)) {
    case 0:
        out += '/';
        break;
    case 1:
        out += "/blog/";
        append_number(out, random.between(2019, 2026));
        out += '/';
        append_two_digits(out, random.between(1, 12));
        out += '/';
        out.append(pick(random, words));
        out += '-';
        out.append(pick(random, words));
        out += '/';
        break;
    case 2:
    case 3: {
        constexpr std::string_view kinds[] = {".png", ".jpg", ".webp", ".svg", ".gif"};
        out += "/images/";
        out.append(pick(random, words));
        out += '-';
        append_number(out, random.below(500));
        out.append(pick(random, kinds));
        break;
    }
    case 4:
    case 5: {
        constexpr std::string_view assets[] = {"/static/js/app.", "/static/js/vendor.",
                                               "/static/css/main."};
        constexpr std::string_view kinds[] = {".js", ".js", ".css"};
        unsigned which = random.below(3);
        out.append(assets[which]);
        append_hex(out, random.below(0x1000000));
        out.append(kinds[which]);
        break;
    }
    case 6:
        out += "/api/v2/items/";
        append_number(out, random.below(1000000));
        break;
    case 7:
        out += "/search";
        break;
    case 8:
        out += "/docs/";
        out.append(pick(random, words));
        out += ".html";
        break;
    default: {
        constexpr std::string_view fixed[] = {"/favicon.ico", "/robots.txt",   "/sitemap.xml",
                                              "/feed.xml",    "/wp-login.php", "/.env",
                                              "/index.html",  "/login"};
        out.append(pick(random, fixed));
        break;
    }
    }
    if (random.chance(25)) {
        out += "?q=";
        out.append(pick(random, words));
        out += "&page=";
        append_number(out, random.between(1, 20));
        if (random.chance(40)) out += "&utm_source=newsletter&utm_medium=email&utm_campaign=dec";
    }
}

void append_request(random_source& random, std::string& out)
{
    constexpr weighted methods[] = {{880, "GET"}, {70, "POST"},   {30, "HEAD"},
                                    {8, "PUT"},   {6, "OPTIONS"}, {6, "DELETE"}};
    constexpr weighted protocols[] = {{70, "HTTP/1.1"}, {26, "HTTP/2.0"}, {4, "HTTP/1.0"}};
    out.append(pick_weighted(random, methods));
    out += ' ';
    append_path(random, out);
    out += ' ';
    out.append(pick_weighted(random, protocols));
}

void append_referrer(random_source& random, std::string& out)
{
    switch (random.below(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
        out += '-';
        break;
    case 4:
        out += "https://www.google.com/";
        break;
    case 5:
        out += "https://www.bing.com/";
        break;
    default:
        out += "https://www.example.com";
        append_path(random, out);
        break;
    }
}

void append_status_and_size(random_source& random, std::string& out)
{
    constexpr weighted statuses[] = {{750, "200"}, {90, "304"}, {40, "301"}, {30, "302"},
                                     {50, "404"},  {10, "403"}, {10, "206"}, {8, "500"},
                                     {6, "499"},   {6, "204"}};
    std::string_view status = pick_weighted(random, statuses);
    out.append(status);
    out += ' ';
    if (status == "304" || status == "204" || random.chance(2)) {
        out += '-';
    } else {
        append_number(out, random.chance(60) ? random.between(100, 50000)
                                             : random.between(200, 3000000));
    }
}

// The start of every line up to the request's opening quote: the client,
// the identity "-", the user and the time.
void append_start(random_source& random, std::string& out, std::string_view user,
                  std::uint64_t seconds)
{
    append_client(random, out);
    out += " - ";
    out += user;
    out += " [";
    append_time(out, seconds);
    out += "] \"";
}

void append_fitting_line(random_source& random, std::string& out, std::uint64_t seconds,
                         agent_style& style)
{
    append_start(random, out, "-", seconds);
    append_request(random, out);
    out += "\" ";
    append_status_and_size(random, out);
    out += " \"";
    append_referrer(random, out);
    out += "\" \"";
    append_user_agent(random, out, style);
    out += '"';
}

// Lines a real server writes now and then that do not fit the format.
void append_unfitting_line(random_source& random, std::string& out, std::uint64_t seconds,
                           agent_style& style)
{
    switch (random.below(5)) {
    case 0: // an authenticated user
        append_start(random, out, "alice", seconds);
        out += "GET /private/ HTTP/1.1\" 200 1234 \"-\" \"";
        append_user_agent(random, out, style);
        out += '"';
        break;
    case 1: // a request the server could not read
        append_start(random, out, "-", seconds);
        out += "\" 400 0 \"-\" \"-\"";
        break;
    case 2: // an escaped quote in the request line
        append_start(random, out, "-", seconds);
        out += "GET /search?q=\\\"logs\\\" HTTP/1.1\" 200 512 \"-\" \"";
        append_user_agent(random, out, style);
        out += '"';
        break;
    case 3: { // a line cut off while it was written
        std::string whole;
        append_fitting_line(random, whole, seconds, style);
        whole.resize(random.between(10, static_cast<unsigned>(whole.size()) - 10));
        while (whole.back() == '"') whole.pop_back();
        out += whole;
        break;
    }
    default:
        break; // an empty line
    }
}

} // namespace

int main(int argc, char** argv)
{
    agent_style style;
    if (argc == 4 && std::string_view{argv[3]} == "--unique-agents") {
        style.unique = true;
        --argc;
    }
    char* size_end = nullptr;
    char* seed_end = nullptr;
    unsigned long long size_mb = argc == 3 ? std::strtoull(argv[1], &size_end, 10) : 0;
    unsigned long long seed = argc == 3 ? std::strtoull(argv[2], &seed_end, 10) : 0;
    if (argc != 3 || *size_end != '\0' || *seed_end != '\0' || size_mb == 0) {
        std::fputs("usage: make_log SIZE_MB SEED [--unique-agents]\n", stderr);
        return 1;
    }

    const std::uint64_t wanted = size_mb * 1000000u;
    random_source random{seed};
    std::uint64_t seconds = 1766390400; // 2025-12-22 08:00:00
    std::uint64_t written = 0;
    std::string out;
    out.reserve(std::size_t{1} << 20);
    while (written < wanted) {
        std::size_t before = out.size();
        seconds += random.below(3);
        if (random.chance(1) && random.chance(50)) {
            append_unfitting_line(random, out, seconds, style);
        } else {
            append_fitting_line(random, out, seconds, style);
        }
        out += '\n';
        written += out.size() - before;
        if (out.size() >= (std::size_t{1} << 20) || written >= wanted) {
            if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return 1;
            out.clear();
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
