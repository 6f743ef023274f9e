/*
 * Posts work to the event loop and, if a script is running when its turn comes, parks it in
 * waiting_ until the outermost Scope ends.
 */
#include "shell/script_queue.h"

#include <utility>

namespace tarvik {

ScriptQueue::Scope::~Scope() {
    if (--queue_.depth_ == 0 && !queue_.waiting_.empty()) queue_.ReleaseWaitingWork();
}

void ScriptQueue::ReleaseWaitingWork() {
    post_([this, alive = std::weak_ptr<char>(alive_)] {
        if (alive.expired()) return;
        auto work = std::move(waiting_);
        waiting_.clear();
        // Posted again, not called here, so a script started by one step makes the later ones wait
        // again.
        for (auto& step : work) RunOutsideScripts(std::move(step));
    });
}

void ScriptQueue::RunOutsideScripts(std::function<void()> work) {
    post_([this, alive = std::weak_ptr<char>(alive_), work = std::move(work)]() mutable {
        if (alive.expired()) return;
        if (ScriptRunning())
            waiting_.push_back(std::move(work));
        else
            work();
    });
}

}  // namespace tarvik
