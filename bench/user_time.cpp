// user_time: user time, wall time and peak memory of programs on one log,
// side by side, to the microsecond.
//
//   user_time RUNS LOG LABEL=PROGRAM [LABEL=PROGRAM...]
//
// Each round runs every PROGRAM once as `PROGRAM LOG`, output to /dev/null,
// the first of them moving by one every round; a warm-up round comes first
// and is not counted. User time and the peak resident set come from wait4,
// wall time from the monotonic clock around fork and wait. It prints, per
// label, the medians of user and wall time with their ranges, the peak as a
// multiple of the log's size, and both medians over those of the first
// label. Pin it to one core (taskset -c N) on a quiet machine. Any program
// that fails ends it with status 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct program {
    std::string label;
    std::string path;
    std::vector<double> user;
    std::vector<double> wall;
    long peak_kb = 0;
};

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool run(program& p, const char* log, bool counted)
{
    const double start = now();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(p.path.c_str(), p.path.c_str(), log, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    const double wall = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (counted) {
        p.user.push_back(static_cast<double>(usage.ru_utime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec) * 1e-6);
        p.wall.push_back(wall);
        p.peak_kb = std::max(p.peak_kb, usage.ru_maxrss);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: user_time RUNS LOG LABEL=PROGRAM [LABEL=PROGRAM...]\n");
        return 1;
    }
    const int runs = std::atoi(argv[1]);
    const char* log = argv[2];
    struct stat st {};
    if (runs < 1 || stat(log, &st) != 0) {
        std::fprintf(stderr, "user_time: need RUNS >= 1 and a readable LOG\n");
        return 1;
    }
    std::vector<program> programs;
    for (int i = 3; i < argc; ++i) {
        const std::string pair = argv[i];
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "user_time: %s is not LABEL=PROGRAM\n", argv[i]);
            return 1;
        }
        programs.push_back({pair.substr(0, eq), pair.substr(eq + 1), {}, {}, 0});
    }
    const std::size_t count = programs.size();
    for (int round = 0; round <= runs; ++round) {
        for (std::size_t k = 0; k < count; ++k) {
            program& p = programs[(k + static_cast<std::size_t>(round)) % count];
            if (!run(p, log, round > 0)) {
                std::fprintf(stderr, "user_time: %s failed\n", p.path.c_str());
                return 1;
            }
        }
    }
    std::printf("%d rounds on %s (%lld bytes)\n", runs, log, static_cast<long long>(st.st_size));
    std::printf("%-12s %8s %17s %8s %17s %8s %8s %8s\n", "label", "user_s", "user_range", "wall_s",
                "wall_range", "peak/in", "user/1st", "wall/1st");
    const double user0 = median(programs[0].user);
    const double wall0 = median(programs[0].wall);
    for (const program& p : programs) {
        const double user = median(p.user);
        const double wall = median(p.wall);
        std::printf("%-12s %8.4f %8.4f-%-8.4f %8.4f %8.4f-%-8.4f %8.3f %8.3f %8.3f\n",
                    p.label.c_str(), user, *std::min_element(p.user.begin(), p.user.end()),
                    *std::max_element(p.user.begin(), p.user.end()), wall,
                    *std::min_element(p.wall.begin(), p.wall.end()),
                    *std::max_element(p.wall.begin(), p.wall.end()),
                    static_cast<double>(p.peak_kb) * 1024 / static_cast<double>(st.st_size),
                    user / user0, wall / wall0);
    }
    return 0;
}
