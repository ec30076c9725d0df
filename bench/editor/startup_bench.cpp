// The editor's start-up to its first frame, headless: kafedit on the demo
// data with an empty script, which ends the run (status 4) at the first
// flip after the first frame. Each run is timed from the start of the
// process to its end, and its peak memory (resident set) taken from the
// system; the medians of 30 runs are printed beside the goals (10 ms and
// 20 MiB). Music is off in the demo's setup, so FluidSynth is not loaded.
//   build/bench/editor/bench_startup build/src/editor/kafedit build/demo
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 30;
constexpr double kGoalMs = 10, kGoalMiB = 20;

struct Run {
    double ms = 0, mib = 0;
    int status = -1;
};

Run runOnce(const char* editor, const char* demo, const char* script)
{
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execl(editor, editor, "-C", demo, "--headless", "--script", script, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.mib = usage.ru_maxrss / 1024.0;  // KiB on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_startup PATH/TO/kafedit DEMO_DIR\n");
        return 2;
    }
    char script[] = "/tmp/kafstartup-XXXXXX";
    const int fd = mkstemp(script);
    if (fd < 0) {
        std::perror("bench_startup: script");
        return 1;
    }
    close(fd);  // empty: the run ends at the first flip after the first frame
    std::vector<double> ms, mib;
    for (int i = 0; i < kRuns; i++) {
        const Run run = runOnce(argv[1], argv[2], script);
        if (run.status != 4) {
            std::fprintf(stderr, "bench_startup: kafedit ended with status %d, not 4 (the end of its script)\n",
                         run.status);
            unlink(script);
            return 1;
        }
        ms.push_back(run.ms);
        mib.push_back(run.mib);
    }
    unlink(script);
    const double time = median(ms), memory = median(mib);
    std::printf("start-up to the first frame, headless (median of %d runs)\n", kRuns);
    std::printf("  time:   %6.1f ms   (goal: at most %.0f ms)%s\n", time, kGoalMs,
                time <= kGoalMs ? "" : "  -- missed");
    std::printf("  memory: %6.1f MiB  (goal: at most %.0f MiB)%s\n", memory, kGoalMiB,
                memory <= kGoalMiB ? "" : "  -- missed");
    return time <= kGoalMs && memory <= kGoalMiB ? 0 : 1;
}
