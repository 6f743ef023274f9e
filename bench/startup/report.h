// What both start-up programs print when their first page is there: the time
// since the harness started them and the peak memory of the program and of
// the browser processes it started.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace bench {

inline long PeakKiB(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Peak resident memory of the direct children (the web and network processes).
inline long ChildrenPeakKiB() {
    long total = 0;
    const std::string self = std::to_string(getpid());
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            std::string pid = entry->d_name;
            if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat("/proc/" + pid + "/stat");
            std::string content((std::istreambuf_iterator<char>(stat)), {});
            size_t close = content.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            long ppid = 0;
            if (std::sscanf(content.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 &&
                std::to_string(ppid) == self)
                total += PeakKiB(pid);
        }
        closedir(proc);
    }
    return total;
}

// Milliseconds since TARVIK_BENCH_T0_NS (wall clock, taken by the harness before the start).
inline double ElapsedMs() {
    const char* t0 = std::getenv("TARVIK_BENCH_T0_NS");
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    double nowNs = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    return t0 ? (nowNs - std::atof(t0)) / 1e6 : -1;
}

inline void Report(const char* label) {
    std::printf("%s ms=%.1f ui_peak_kib=%ld web_peak_kib=%ld\n", label, ElapsedMs(),
                PeakKiB("self"), ChildrenPeakKiB());
    std::fflush(stdout);
}

}  // namespace bench
