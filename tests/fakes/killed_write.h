// A change run in a child process that is killed (SIGKILL) at one step of the
// atomic writer, to see what a kill mid-write leaves behind.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/atomic_files.h"

namespace tarvik::testing {

namespace killed_write_detail {
inline int killAtStep = 0;
inline int stepsSeen = 0;
inline int KillAtStep(AtomicStep, const std::string&) {
    if (stepsSeen++ == killAtStep) raise(SIGKILL);
    return 0;
}
}  // namespace killed_write_detail

// Runs `change` (its result is the child's exit status) in a child killed at
// the writer's step `step` (counted from 0 over every file it writes); returns
// the child's wait status, or -1 when no child could be made.
template <typename Change>
int RunKilledAtStep(int step, Change change) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        killed_write_detail::killAtStep = step;
        killed_write_detail::stepsSeen = 0;
        SetAtomicStepHookForTesting(killed_write_detail::KillAtStep);
        _exit(change());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return status;
}

// Whether a child of RunKilledAtStep finished its change (exit status 0).
inline bool Completed(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
inline bool Killed(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace tarvik::testing
