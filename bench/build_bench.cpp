// Times whole processes side by side: tarvik-index against the FTS5 baseline
// on the same corpus, alternating, and prints the ratio of the best times,
// wall clock and CPU time (user + system), with each one's peak memory.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double wall = -1;  // seconds; negative when the command failed
    double cpu = 0;    // user + system seconds of the process and its threads
    double peakMiB = 0;
};

Run TimeCommand(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // What the run before left for the disk to write (FTS5 leaves its whole
    // database to the kernel) is written before this one starts, not during it.
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    Run run;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakMiB = usage.ru_maxrss / 1024.0;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "Usage: tarvik-bench-build TARVIK_INDEX FTS5_INDEX CORPUS_DIR [RUNS]\n");
        return 2;
    }
    const std::string tarvikIndex = argv[1], fts5Index = argv[2], corpus = argv[3];
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    Run bestTarvik, bestFts5;
    auto keepBest = [](Run& best, const Run& r) {
        if (best.wall < 0 || r.wall < best.wall) best.wall = r.wall;
        if (best.cpu == 0 || r.cpu < best.cpu) best.cpu = r.cpu;
        best.peakMiB = std::max(best.peakMiB, r.peakMiB);
    };
    for (int run = 0; run < runs; ++run) {
        const Run t = TimeCommand({tarvikIndex, "--quiet", corpus + "/programm"});
        const Run f = TimeCommand({fts5Index, corpus + "/fts5.db", corpus + "/daten"});
        if (t.wall < 0 || f.wall < 0) {
            std::fprintf(stderr, "tarvik-bench-build: a run failed (tarvik-index %s, FTS5 %s)\n",
                         t.wall < 0 ? "failed" : "ok", f.wall < 0 ? "failed" : "ok");
            return 1;
        }
        std::printf(
            "build run %d: tarvik-index %.2f s (CPU %.2f s, peak %.0f MiB), FTS5 %.2f s (CPU %.2f "
            "s, peak %.0f MiB)\n",
            run + 1, t.wall, t.cpu, t.peakMiB, f.wall, f.cpu, f.peakMiB);
        keepBest(bestTarvik, t);
        keepBest(bestFts5, f);
    }
    std::printf(
        "build ratio (tarvik-index / FTS5, best of %d): wall %.2f [%.2f s / %.2f s], CPU %.2f "
        "[%.2f s / %.2f s]  goal <= 0.5 (wall, both cores free); peak memory %.0f MiB / %.0f "
        "MiB\n",
        runs, bestTarvik.wall / bestFts5.wall, bestTarvik.wall, bestFts5.wall,
        bestTarvik.cpu / bestFts5.cpu, bestTarvik.cpu, bestFts5.cpu, bestTarvik.peakMiB,
        bestFts5.peakMiB);
    return 0;
}
