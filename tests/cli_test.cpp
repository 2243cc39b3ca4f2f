// The whole program as a process: exact standard output, standard error and
// exit status, on small fixtures written to a fresh temporary folder.
#include "fifo_writer.h"
#include "memory/log_file.h"
#include "platform/large_buffers.h"
#include "regex_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const fs::path source_dir = LOGREPORT_SOURCE_DIR;

// In a cross build the tool runs under the emulator CMake runs the tests
// with (CMAKE_CROSSCOMPILING_EMULATOR, words separated by spaces, the first
// an absolute path), since the kernel cannot start it; empty otherwise.
const std::string_view emulator = LOGREPORT_EMULATOR;

std::vector<std::string> emulator_words()
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < emulator.size();) {
        const std::size_t end = std::min(emulator.find(' ', at), emulator.size());
        if (end > at) words.emplace_back(emulator.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct outcome {
    int status = -1; // exit status, or -1 when ended by a signal
    int signal = 0;  // the signal that ended it, if any
    std::string out;
    std::string err;
};

struct run_options {
    std::string stdin_path = "/dev/null";
    std::string stdout_path;              // empty: captured
    fs::path cwd;                         // empty: the test's folder
    int stdout_fd = -1;                   // used instead of a path when set
    int stderr_fd = -1;                   // used instead of capturing when set
    std::size_t address_limit = 0;        // bytes of address space, by address_limit; 0: no limit
    std::vector<std::string> environment; // NAME=VALUE, before the test's own
};

class Cli : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "logreport-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path fixture(const std::string& name, std::string_view bytes)
    {
        write_file(dir / name, bytes);
        return dir / name;
    }

    // Runs the tool with `args` (no argument at all when empty).
    outcome run(const std::vector<std::string>& args, run_options options = {})
    {
        const fs::path out_path = dir / ".stdout";
        const fs::path err_path = dir / ".stderr";
        const std::string out_target =
            options.stdout_path.empty() ? out_path.string() : options.stdout_path;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, options.stdin_path.c_str(), O_RDONLY, 0);
        if (options.stdout_fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, options.stdout_fd, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, out_target.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        if (options.stderr_fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, options.stderr_fd, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        const std::string cwd = options.cwd.empty() ? dir.string() : options.cwd.string();
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

        // Signals as a shell would leave them, whatever the test runner did.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

        std::vector<std::string> words{LOGREPORT_BINARY};
        if (options.address_limit != 0) {
            words.insert(words.begin(),
                         {LOGREPORT_ADDRESS_LIMIT, std::to_string(options.address_limit)});
        }
        words.insert(words.end(), args.begin(), args.end());
        const std::vector<std::string> prefix = emulator_words();
        words.insert(words.begin(), prefix.begin(), prefix.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        std::vector<std::string> settings = options.environment;
        std::vector<char*> envp;
        for (std::string& setting : settings) envp.push_back(setting.data());
        for (char** setting = environ; *setting != nullptr; ++setting) envp.push_back(*setting);
        envp.push_back(nullptr);

        outcome result;
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0) return result;

        int wait_status = 0;
        while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
        if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
        if (options.stdout_path.empty() && options.stdout_fd < 0) result.out = read_file(out_path);
        if (options.stderr_fd < 0) result.err = read_file(err_path);
        return result;
    }
};

const std::string one_line =
    R"(192.0.2.9 - - [22/Dec/2026:10:00:00 +0000] "GET / HTTP/1.1" 200 12 "-" "curl/8.11.1")";
const std::string one_block = "Entry #1:\n  IP:      192.0.2.9\n  OS:      Unknown OS\n  Browser: "
                              "curl (CLI Tool)\n  Status:  200\n\n";

std::string with_crlf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST_F(Cli, ExampleLogGivesTheExpectedReport)
{
    outcome r = run({(source_dir / "examples/access.log").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, read_file(source_dir / "tests/data/example.report"));
}

TEST_F(Cli, LineEndingsDoNotChangeTheReport)
{
    const std::string log = read_file(source_dir / "examples/access.log");
    const std::string expected = read_file(source_dir / "tests/data/example.report");
    ASSERT_EQ(log.back(), '\n');
    const std::pair<const char*, std::string> twins[] = {
        {"crlf.log", with_crlf(log)},
        {"no-final-feed.log", log.substr(0, log.size() - 1)},
        {"crlf-no-final-feed.log", with_crlf(log.substr(0, log.size() - 1))},
        {"crlf-last-line-without-feed.log", with_crlf(log).substr(0, with_crlf(log).size() - 1)},
    };
    for (const auto& [name, text] : twins) {
        SCOPED_TRACE(name);
        outcome r = run({fixture(name, text).string()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, expected);
    }
}

// The file is read in pieces of `read_piece_bytes`: a fitting line whose
// bytes fall on both sides of a piece's end, in its address, in its user
// agent, between the carriage return and the line feed of a CRLF line or
// right after it, gives the same report as anywhere else.
TEST_F(Cli, PieceEndsInsideALineChangeNothing)
{
    struct cut_case {
        const char* where;
        std::size_t into_line; // bytes of the line before the piece ends
        bool crlf;
    };
    const cut_case cuts[] = {
        {"in the address", 3, false},
        {"in the user agent", one_line.size() - 4, false},
        {"between the carriage return and the line feed", one_line.size() + 1, true},
        {"right after the line feed", one_line.size() + 1, false},
    };
    for (const cut_case& c : cuts) {
        SCOPED_TRACE(c.where);
        const std::string line_end = c.crlf ? "\r\n" : "\n";
        // Short lines that do not fit, up to where the line must start.
        std::string log;
        while (log.size() < read_piece_bytes - c.into_line) {
            log += std::string(
                       std::min<std::size_t>(99, read_piece_bytes - c.into_line - log.size() - 1),
                       'f') +
                   "\n";
        }
        log += one_line + line_end + one_line + line_end;
        ASSERT_EQ(log.substr(read_piece_bytes - c.into_line, one_line.size()), one_line);
        const outcome r = run({fixture("cut.log", log).string()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, reference_report(log));
        EXPECT_EQ(r.out, one_block + "Entry #2" + one_block.substr(one_block.find(':')));
    }
}

TEST_F(Cli, NothingToReportGivesNoOutputAndSuccess)
{
    const std::pair<const char*, std::string> files[] = {
        {"empty.log", ""},
        {"feeds.log", "\n\n\n"},
        {"garbage.log", "not a log\n\0\xff\x80 - - [\n] \" \"\n"s},
        {"authenticated.log", R"(192.0.2.9 - alice [t] "GET / HTTP/1.1" 200 12 "-" "curl/8.11.1")"},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        outcome r = run({fixture(name, text).string()});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Cli, EntriesAreNumberedByRecordNotByLine)
{
    fixture("mixed.log", one_line + "\nskipped\n" + one_line + "\n" + one_line);
    outcome r = run({"mixed.log"});
    EXPECT_EQ(r.status, 0);
    std::string expected;
    for (const char* n : {"1", "2", "3"})
        expected += "Entry #"s + n + one_block.substr(one_block.find(':'));
    EXPECT_EQ(r.out, expected);
}

TEST_F(Cli, FileThatCannotBeLoaded)
{
    fs::create_directory(dir / "a directory");
    const std::string absolute_missing = (dir / "missing.log").string();
    const std::string paths[] = {
        "missing.log",     "./no/such/dir/x.log", absolute_missing, "a directory", "-", "",
        "\x1b[31mevil.log"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        outcome r = run({path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error loading " + path + "\n");
    }
}

// Everything written to `fd` by the end of `write` (which closes its other
// end), read until the end of the data or, for a terminal, until the read
// fails once its other side is closed (EIO on Linux).
std::string read_all(int fd)
{
    std::string got;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        got.append(chunk, static_cast<std::size_t>(n));
    return got;
}

// A path that a terminal would act on or that holds what shows nothing: on a
// terminal's standard error the message shows those characters escaped, and
// a name in another script as it is, while a pipe (and a file, above) gets
// every byte exactly.
TEST_F(Cli, LoadingMessageOnATerminalShowsNoControlByteOfThePath)
{
    const struct {
        const char* what;
        std::string path;
        std::string shown;
    } cases[] = {
        {"a colour", "\x1b[31mevil\x1b[0m.log", "\\x1b[31mevil\\x1b[0m.log"},
        {"ESC after a cut character", "a\xe2\x80\x1b[2J.log", "a\\xe2\\x80\\x1b[2J.log"},
        {"a right-to-left override", "\xe2\x80\xaegol.txt", "\\xe2\\x80\\xaegol.txt"},
        {"a name in Chinese", "\xe6\x97\xa5\xe5\xbf\x97.log", "\xe6\x97\xa5\xe5\xbf\x97.log"},
        {"a name in Cyrillic", "\xd0\xb6\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb.log",
         "\xd0\xb6\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb.log"},
        {"a zero-width space", "access\xe2\x80\x8b.log", "access\\xe2\\x80\\x8b.log"},
        {"a byte order mark and a tag character", "\xef\xbb\xbf\xf3\xa0\x81\x81.log",
         "\\xef\\xbb\\xbf\\xf3\\xa0\\x81\\x81.log"},
        {"a backslash, and the text of an escape", "a\\x1b.log", "a\\\\x1b.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe(ends), 0);
        run_options to_pipe;
        to_pipe.stderr_fd = ends[1];
        outcome r = run({c.path}, to_pipe);
        ::close(ends[1]);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(read_all(ends[0]), "Error loading " + c.path + "\n");
        ::close(ends[0]);

        const int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0) {
            if (controller >= 0) ::close(controller);
            GTEST_SKIP() << "no pseudo-terminal: " << std::strerror(errno) << "; a pipe only";
        }
        const int terminal = ::open(::ptsname(controller), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        // The bytes as the terminal gets them, no line feed made CR LF.
        termios settings{};
        EXPECT_EQ(::tcgetattr(terminal, &settings), 0);
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        EXPECT_EQ(::tcsetattr(terminal, TCSANOW, &settings), 0);
        run_options to_terminal;
        to_terminal.stderr_fd = terminal;
        r = run({c.path}, to_terminal);
        ::close(terminal);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_all(controller), "Error loading " + c.shown + "\n");
        ::close(controller);
    }
}

TEST_F(Cli, NoArgumentPrintsUsage)
{
    outcome r = run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "usage: logreport FILE\n");
}

TEST_F(Cli, OnlyTheFirstArgumentIsRead)
{
    fixture("a.log", one_line);
    outcome r = run({"a.log", "missing.log", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, one_block);
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, HyphenNamesAFileNotStandardInput)
{
    fixture("-", one_line);
    run_options options;
    options.stdin_path = (source_dir / "examples/access.log").string();
    outcome r = run({"-"}, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, one_block);
}

TEST_F(Cli, StandardInputCanBeNamedAsAFile)
{
    run_options options;
    options.stdin_path = (source_dir / "examples/access.log").string();
    outcome r = run({"/dev/stdin"}, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, read_file(source_dir / "tests/data/example.report"));
}

TEST_F(Cli, FifoOfUnknownSizeIsReadToItsEnd)
{
    // Many times the size of one read, fed in small writes, so the buffer must grow.
    const fs::path fifo = dir / "log.fifo";
    std::string no_fifo;
    if (!make_fifo(fifo, no_fifo)) GTEST_SKIP() << no_fifo;
    std::string log;
    std::string expected;
    for (int i = 1; i <= 5000; ++i) {
        log += one_line + "\n";
        expected += "Entry #" + std::to_string(i) + one_block.substr(one_block.find(':'));
    }
    std::thread writer = fifo_writer(fifo, log, {1000});
    outcome r = run({fifo.string()});
    writer.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == expected) << "the reports differ";
}

// A regular file that changes during its read other than by growing (a log
// that rotation copies and then empties, and that the server may write
// again meanwhile) fails to load, as what was read is not the file; one that
// only grows is reported as far as it was read. The preload library changes
// the log right after the tool's second read of it, each read a piece of
// `read_piece_bytes`, or right after the read that finds its end. A log of
// 120,000 bytes is read whole by the first read, and the second finds its
// end: each change then comes once its first 32 KiB, and all of it, are read.
TEST_F(Cli, FileThatChangesWhileReadFailsToLoadUnlessItOnlyGrows)
{
    const std::string_view preload = LOGREPORT_RESIZE_PRELOAD;
    if (preload.empty()) GTEST_SKIP() << LOGREPORT_NO_RESIZE_PRELOAD;
    std::string log;
    while (log.size() < 3 * read_piece_bytes) log += one_line + "\n";
    const std::string more = one_line + "\n" + one_line + "\n";
    // Another server's log, longer than the first and two pieces longer
    // than what was read of it.
    const std::string other_line =
        R"(198.51.100.7 - - [23/Dec/2026:00:00:00 +0000] "GET /a HTTP/1.1" 404 0 "-" "curl/8.0")";
    std::string other;
    while (other.size() < log.size() + 2 * read_piece_bytes) other += other_line + "\n";
    const std::string other_file = fixture("other.log", other).string();
    const std::string read_so_far = std::to_string(2 * read_piece_bytes);
    const std::string opening = std::to_string(log.size());
    struct resize_case {
        const char* what;
        std::vector<std::string> environment;
        int status;
        std::string out;
    };
    const resize_case cases[] = {
        {"emptied", {"LOGREPORT_TEST_TRUNCATE=0"}, 1, ""},
        {"cut to what was read", {"LOGREPORT_TEST_TRUNCATE=" + read_so_far}, 1, ""},
        {"cut past what was read, then read to the cut",
         {"LOGREPORT_TEST_TRUNCATE=" + std::to_string(2 * read_piece_bytes + 7)},
         1,
         ""},
        {"cut by one byte", {"LOGREPORT_TEST_TRUNCATE=" + std::to_string(log.size() - 1)}, 1, ""},
        {"emptied, then written less than before",
         {"LOGREPORT_TEST_TRUNCATE=0", "LOGREPORT_TEST_APPEND=" + more},
         1,
         ""},
        {"emptied, then written past its old length",
         {"LOGREPORT_TEST_TRUNCATE=0", "LOGREPORT_TEST_APPEND_FILE=" + other_file},
         1,
         ""},
        {"grown, then cut above its opening length",
         {"LOGREPORT_TEST_APPEND_FILE=" + other_file,
          "LOGREPORT_TEST_END_TRUNCATE=" + std::to_string(log.size() + 7)},
         1,
         ""},
        {"grown, then cut to its opening length",
         {"LOGREPORT_TEST_APPEND=" + more, "LOGREPORT_TEST_END_TRUNCATE=" + opening},
         1,
         ""},
        {"grown", {"LOGREPORT_TEST_APPEND=" + more}, 0, reference_report(log + more)},
        {"grown once its read ended",
         {"LOGREPORT_TEST_END_APPEND=" + more},
         0,
         reference_report(log)},
    };
    // Each case on a fresh copy of `content`, changed by the preload library
    // as the case's settings say once the tool has read part of it.
    const auto run_cases = [&](const std::string& content, const auto& table) {
        for (const resize_case& c : table) {
            SCOPED_TRACE(c.what);
            const fs::path path = fixture("live.log", content);
            run_options options;
            options.environment = c.environment;
            options.environment.push_back("LD_PRELOAD=" + std::string(preload));
            options.environment.push_back("LOGREPORT_TEST_RESIZE=" + path.string());
            const outcome r = run({path.string()}, options);
            EXPECT_EQ(r.status, c.status);
            EXPECT_TRUE(r.out == c.out) << "the reports differ";
            EXPECT_EQ(r.err, c.status == 0 ? "" : "Error loading " + path.string() + "\n");
        }
    };
    run_cases(log, cases);
    std::string small;
    while (small.size() < 120000) small += one_line + "\n";
    small.resize(120000 - 1);
    small += "\n";
    ASSERT_LT(small.size(), read_piece_bytes);
    std::string written_on = small.substr(0, 60000);
    while (written_on.size() < 130028) written_on += other_line + "\n";
    written_on.resize(130028);
    std::string rewritten;
    while (rewritten.size() < small.size()) rewritten += other_line + "\n";
    rewritten.resize(small.size());
    const std::string written_on_file =
        fixture("written-on.log", written_on.substr(60000)).string();
    const std::string rewritten_file = fixture("rewritten.log", rewritten).string();
    const resize_case small_cases[] = {
        {"cut to 60,000 bytes and written on to 130,028",
         {"LOGREPORT_TEST_TRUNCATE=60000", "LOGREPORT_TEST_APPEND_FILE=" + written_on_file},
         1,
         ""},
        {"cut by one byte, then 3 appended",
         {"LOGREPORT_TEST_TRUNCATE=" + std::to_string(small.size() - 1),
          "LOGREPORT_TEST_APPEND=abc"},
         1,
         ""},
        {"emptied and rewritten to exactly its length with other lines",
         {"LOGREPORT_TEST_TRUNCATE=0", "LOGREPORT_TEST_APPEND_FILE=" + rewritten_file},
         1,
         ""},
        {"grown once read", {"LOGREPORT_TEST_APPEND=" + more}, 0, reference_report(small)},
    };
    run_cases(small, small_cases);
}

TEST_F(Cli, ReportToAFullDevice)
{
    // Linux has a device that is always full; not every system does (macOS has none).
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    // A report that is lost is a failure; an empty report loses nothing.
    struct full_case {
        std::string log;
        int status;
        std::string err;
    };
    const full_case cases[] = {
        {one_line, 1, "Error writing report\n"},
        {"", 0, ""},
    };
    for (const full_case& c : cases) {
        SCOPED_TRACE(c.log);
        fixture("a.log", c.log);
        run_options options;
        options.stdout_path = "/dev/full";
        outcome r = run({"a.log"}, options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(Cli, ClosedPipeEndsTheProcessBySigpipe)
{
    fixture("a.log", one_line);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    run_options options;
    options.stdout_fd = ends[1];
    outcome r = run({"a.log"}, options);
    ::close(ends[1]);
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, MegabyteLinesAreReported)
{
    const std::string agent(std::size_t{3} << 20, 'A');
    const std::string address(std::size_t{1} << 20, '9');
    fixture("long.log", "x\n" + address + " - - [t] \"GET / HTTP/1.1\" 503 - \"-\" \"" + agent +
                            " Android Firefox/1\"\r\n" + std::string(std::size_t{2} << 20, '"') +
                            "\n");
    outcome r = run({"long.log"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Entry #1:\n  IP:      " + address +
                         "\n  OS:      Android\n  Browser: Mozilla Firefox\n  Status:  503\n\n");
}

// Out of memory at any point: under an address-space limit the tool writes
// exactly the whole report and ends with 0, or writes its phase's message and
// ends with 1; never a signal, never a partial report that claims success.
// The limits step from where the process can barely start (below that the
// dynamic loader gives up before the tool runs) to where the run fits with
// room to spare, so each phase in turn is the one that runs out: loading the
// file, collecting the records, the report's buffer.
class CliAddressLimit : public Cli {
protected:
    void SetUp() override
    {
        if (LOGREPORT_SANITIZED)
            GTEST_SKIP() << "the sanitizers need more address space than any limit here";
        if (!emulator.empty()) {
            GTEST_SKIP()
                << "under an emulator the limit falls on the emulator, whose own memory and its "
                   "reservation of the guest's address space dwarf the tool's";
        }
        Cli::SetUp();
        // address_limit says with 125 that this system sets no such limit or does not hold a
        // process to it (macOS).
        run_options options;
        options.address_limit = std::size_t{1} << 30;
        const outcome probe = run({}, options);
        if (probe.status == 125) GTEST_SKIP() << probe.err;
    }

    // The smallest limit, to 64 KiB, under which the tool starts and prints its usage.
    std::size_t start_floor()
    {
        std::size_t too_small = 0;
        std::size_t enough = std::size_t{256} << 20;
        while (enough - too_small > (std::size_t{64} << 10)) {
            run_options options;
            options.address_limit = too_small + (enough - too_small) / 2;
            const outcome r = run({}, options);
            (r.status == 1 && r.err == "usage: logreport FILE\n" ? enough : too_small) =
                options.address_limit;
        }
        return enough;
    }
};

// A log with every kind of line: fits, lines that do not fit, a long agent.
std::string mixed_log(std::size_t lines)
{
    const std::string shapes[] = {
        R"(203.0.113.7 - - [22/Dec/2026:08:01:12 +0000] "GET /a HTTP/1.1" 200 5120 "-" "Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0")",
        R"(198.51.100.20 - - [22/Dec/2026:08:01:13 +0000] "POST /login HTTP/1.1" 302 - "https://example.com/" "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0 Safari/537.36")",
        "not an access log line",
        R"(2001:db8::1 - - [22/Dec/2026:08:01:14 +0000] "GET /feed HTTP/2.0" 404 0 "-" "curl/8.11.1")",
    };
    std::string log;
    for (std::size_t i = 0; i < lines; ++i) {
        log += shapes[i % std::size(shapes)];
        if (i % 997 == 0)
            log += " " + std::string(3000, 'u') + " \"x\" \"agent " + std::to_string(i) + "\"";
        log += '\n';
    }
    return log;
}

TEST_F(CliAddressLimit, EveryLimitGivesTheReportOrThePhasesMessage)
{
    const std::string log = mixed_log(10000);
    const std::string expected = reference_report(log);
    fixture("mixed.log", log);
    const std::size_t floor = start_floor();

    int reports = 0;
    int load_errors = 0;
    int write_errors = 0;
    for (std::size_t limit = floor; limit <= floor + (std::size_t{16} << 20);
         limit += std::size_t{64} << 10) {
        SCOPED_TRACE("limit " + std::to_string(limit) + " bytes, the start floor + " +
                     std::to_string((limit - floor) >> 10) + " KiB");
        run_options options;
        options.address_limit = limit;
        const outcome r = run({"mixed.log"}, options);
        ASSERT_EQ(r.signal, 0);
        if (r.status == 0) {
            ++reports;
            ASSERT_TRUE(r.out == expected)
                << "a report that is not the whole report, with status 0";
            ASSERT_EQ(r.err, "");
        } else if (r.err == "Error loading mixed.log\n") {
            ++load_errors;
            ASSERT_EQ(r.status, 1);
            ASSERT_EQ(r.out, "");
        } else {
            ++write_errors;
            ASSERT_EQ(r.status, 1);
            ASSERT_EQ(r.err, "Error writing report\n");
            ASSERT_TRUE(expected.starts_with(r.out))
                << "what was written is not the report's beginning";
        }
    }
    EXPECT_GT(load_errors, 0) << "no limit was too small to load the file";
    EXPECT_GT(write_errors, 0) << "no limit ran out at the report's buffer";
    EXPECT_GT(reports, 0) << "no limit was enough";
}

// A file where no line fits needs its own size in memory and little more.
TEST_F(CliAddressLimit, FileWithoutFitsRunsInLittleMoreThanItsSize)
{
    std::string log;
    const std::string line = "not an access log line.\n";
    const std::size_t size = std::size_t{48} << 20;
    log.reserve(size);
    while (log.size() + line.size() <= size) log += line;
    fixture("nothing.log", log);
    run_options options;
    options.address_limit = log.size() + log.size() / 4 + (std::size_t{64} << 20);
    const outcome r = run({"nothing.log"}, options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

// The rule of thumb for a limit on address space, N + 36 x L bytes and some
// 10 MB for the program (a record is 24 bytes, and their room grows by half),
// holds for a file named by its path and for the same bytes read as a
// stream. The log is a little over a power of two long, where a stream's
// buffer grown by doubling would need nearly twice its size.
TEST_F(CliAddressLimit, RuleOfThumbHoldsForFilesAndStreams)
{
    std::string log = mixed_log(100000);
    const std::size_t MiB = std::size_t{1} << 20;
    ASSERT_LT(log.size(), 17 * MiB);
    while (log.size() < 17 * MiB)
        log += "not an access log line, " + std::to_string(log.size()) + "\n";
    const std::string expected = reference_report(log);
    std::size_t fits = 0;
    for (std::size_t at = expected.find("Entry #"); at != std::string::npos;
         at = expected.find("Entry #", at + 1))
        ++fits;
    fixture("mixed.log", log);
    const fs::path fifo = dir / "mixed.fifo";
    std::string no_fifo;
    const bool fifos = make_fifo(fifo, no_fifo);

    for (const bool stream : {false, true}) {
        if (stream && !fifos) continue;
        SCOPED_TRACE(stream ? "read as a stream" : "named by its path");
        std::thread writer;
        if (stream) writer = fifo_writer(fifo, log, {65536});
        run_options options;
        options.address_limit = log.size() + 36 * fits + 10 * MiB;
        // Where realloc copies, a stream's buffer grows by half, and the old
        // buffer stands beside the new one while it is copied.
        if (stream && !realloc_moves_pages()) options.address_limit += log.size() + log.size() / 2;
        const outcome r = run({stream ? "mixed.fifo" : "mixed.log"}, options);
        if (writer.joinable()) writer.join();
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out == expected) << "the reports differ";
    }
    if (!fifos) GTEST_SKIP() << no_fifo << "; run by path only";
}

// A file far larger than any memory fails before a byte of it is read.
TEST_F(Cli, FileLargerThanMemoryFailsAtOnce)
{
    const fs::path sparse = fixture("sparse.log", "");
    if (::truncate(sparse.c_str(), off_t{1} << 42) != 0) {
        GTEST_SKIP() << "the file system of " << dir << " holds no sparse file of 4 TiB";
    }
    const outcome r = run({"sparse.log"});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error loading sparse.log\n");
}

// Real logs, when the shared samples are there: the report against the
// reference report. LOGREPORT_REAL_LOG names the sample where it is
// elsewhere, and then the test must run on it: CI sets it wherever the
// machine has the sample, so that the test cannot pass there by skipping.
TEST_F(Cli, RealLogAgreesWithReference)
{
    const char* named = std::getenv("LOGREPORT_REAL_LOG");
    const bool required = named != nullptr && *named != '\0';
    const fs::path sample =
        required ? fs::path(named) : source_dir / "../shared/corpus/apache_combined_10k.log";
    if (!fs::exists(sample)) {
        if (required)
            FAIL() << "LOGREPORT_REAL_LOG names " << sample.string() << ", which is missing";
        GTEST_SKIP() << "needs the real-log sample " << sample.lexically_normal().string()
                     << " (../shared/corpus/apache_combined_10k.log beside the project)";
    }
    outcome r = run({sample.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == reference_report(read_file(sample))) << "the reports differ";
}

} // namespace
