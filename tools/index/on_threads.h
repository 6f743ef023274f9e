// The build's parallel steps: one job per thread, the first on the caller's.
#pragma once

#include <thread>
#include <vector>

namespace tarvik::index {

// Runs job(0) .. job(count - 1) at the same time, job(0) on the calling
// thread, and returns when all have.
template <typename Job>
void OnThreads(unsigned count, const Job& job) {
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < count; ++t) helpers.emplace_back(job, t);
    job(0u);
    for (std::thread& h : helpers) h.join();
}

}  // namespace tarvik::index
