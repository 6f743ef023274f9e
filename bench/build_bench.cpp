// Times whole processes side by side: tarvik-index against the FTS5 baseline
// on the same corpus, alternating, and prints the ratio of the best times.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Seconds the command took, or a negative value when it failed.
double TimeCommand(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    double bestTarvik = 1e30, bestFts5 = 1e30;
    for (int run = 0; run < runs; ++run) {
        const double t = TimeCommand({tarvikIndex, "--quiet", corpus + "/programm"});
        const double f = TimeCommand({fts5Index, corpus + "/fts5.db", corpus + "/daten"});
        if (t < 0 || f < 0) {
            std::fprintf(stderr, "tarvik-bench-build: a run failed (tarvik-index %s, FTS5 %s)\n",
                         t < 0 ? "failed" : "ok", f < 0 ? "failed" : "ok");
            return 1;
        }
        std::printf("build run %d: tarvik-index %.2f s, FTS5 %.2f s\n", run + 1, t, f);
        bestTarvik = std::min(bestTarvik, t);
        bestFts5 = std::min(bestFts5, f);
    }
    std::printf(
        "build ratio (tarvik-index / FTS5, best of %d): %.2f  [%.2f s / %.2f s]  goal <= 1.0\n",
        runs, bestTarvik / bestFts5, bestTarvik, bestFts5);
    return 0;
}
