// side_by_side: times several commands in alternation and reports medians.
//
//   side_by_side RUNS INPUT_BYTES SUMMARY -- LABEL COMMAND [ARG...] -- LABEL COMMAND ...
//
// Each round runs every command once, with standard output to /dev/null; the
// commands take turns, and the first of them moves by one every round, so
// that a noisy moment of a shared machine falls on all of them alike instead
// of on one. A warm-up round comes first and is not counted. Wall time comes
// from the monotonic clock around fork and wait; peak memory is the child's
// maximum resident set from wait4, and its user and system (kernel) times are
// ru_utime and ru_stime from the same call. The table goes to standard
// output; one line per command ("label median min max runs peak_kb
// sys_median user_median") goes to SUMMARY for the calling script. Any command that fails ends the
// measurement with status 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

struct command {
    std::string label;
    std::vector<char*> argv; // ends in nullptr
    std::vector<double> seconds;
    std::vector<double> system_seconds;
    std::vector<double> user_seconds;
    long peak_kb = 0;
};

double now() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `c` once; false when it cannot be started or does not exit with 0.
bool run_once(command& c, bool counted)
{
    double start = now();
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd < 0 || dup2(null_fd, STDOUT_FILENO) < 0) _exit(126);
        close(null_fd);
        execvp(c.argv[0], c.argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    double elapsed = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "side_by_side: %s failed (status %d)\n", c.label.c_str(), status);
        return false;
    }
    if (counted) {
        c.seconds.push_back(elapsed);
        c.system_seconds.push_back(static_cast<double>(usage.ru_stime.tv_sec) +
                                   static_cast<double>(usage.ru_stime.tv_usec) * 1e-6);
        c.user_seconds.push_back(static_cast<double>(usage.ru_utime.tv_sec) +
                                 static_cast<double>(usage.ru_utime.tv_usec) * 1e-6);
        c.peak_kb = std::max(c.peak_kb, usage.ru_maxrss);
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
        std::fputs(
            "usage: side_by_side RUNS INPUT_BYTES SUMMARY -- LABEL COMMAND [ARG...] [-- ...]\n",
            stderr);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const double input_bytes = std::atof(argv[2]);
    const char* summary_path = argv[3];

    std::vector<command> commands;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) continue;
        if (i == 5 || std::strcmp(argv[i - 1], "--") == 0) {
            commands.push_back(command{argv[i], {}, {}, {}, {}, 0});
            continue;
        }
        commands.back().argv.push_back(argv[i]);
    }
    for (command& c : commands) {
        if (c.argv.empty()) {
            std::fprintf(stderr, "side_by_side: %s has no command\n", c.label.c_str());
            return 2;
        }
        c.argv.push_back(nullptr);
    }
    if (runs < 1 || commands.empty()) return 2;

    const std::size_t n = commands.size();
    for (command& c : commands) {
        if (!run_once(c, false)) return 1;
    }
    for (int round = 0; round < runs; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            if (!run_once(commands[(static_cast<std::size_t>(round) + k) % n], true)) return 1;
        }
    }

    std::FILE* summary = std::fopen(summary_path, "w");
    if (summary == nullptr) return 1;
    std::printf("%-16s %10s %10s %21s %5s %10s %8s %8s %8s\n", "command", "MB/s", "median s",
                "range s", "runs", "peak MB", "x input", "sys s", "user s");
    for (const command& c : commands) {
        double mid = median(c.seconds);
        auto [low, high] = std::minmax_element(c.seconds.begin(), c.seconds.end());
        double system_mid = median(c.system_seconds);
        double user_mid = median(c.user_seconds);
        double peak_bytes = static_cast<double>(c.peak_kb) * 1024.0;
        std::printf("%-16s %10.1f %10.4f %10.4f-%-10.4f %5zu %10.1f %8.2f %8.4f %8.4f\n",
                    c.label.c_str(), input_bytes / 1e6 / mid, mid, *low, *high, c.seconds.size(),
                    peak_bytes / 1e6, peak_bytes / input_bytes, system_mid, user_mid);
        std::fprintf(summary, "%s %.6f %.6f %.6f %zu %ld %.6f %.6f\n", c.label.c_str(), mid, *low,
                     *high, c.seconds.size(), c.peak_kb, system_mid, user_mid);
    }
    return std::fclose(summary) == 0 ? 0 : 1;
}
