/*
 * Checks that work handed to a ScriptQueue waits until no script scope is open, then runs in the
 * order it came. The queue posts steps to a function it is given, and the tests keep these and run
 * them by hand.
 */
#include "shell/script_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvik {
namespace {

// The event loop, one posted step at a time.
struct Loop {
    std::vector<std::function<void()>> posted;
    ScriptQueue queue{[this](std::function<void()> step) { posted.push_back(std::move(step)); }};
    void RunAll() {
        while (!posted.empty()) {
            auto step = std::move(posted.front());
            // The step leaves the list before it runs, because running it may post another.
            posted.erase(posted.begin());
            step();
        }
    }
};

TEST(ScriptQueue, WorkWaitsForTheOutermostScriptAndKeepsItsOrder) {
    Loop loop;
    std::string done;
    loop.queue.RunOutsideScripts([&] { done += "a"; });
    EXPECT_EQ(done, "");  // never at once, also with no script running
    loop.RunAll();
    EXPECT_EQ(done, "a");
    {
        ScriptQueue::Scope outer(loop.queue);
        {
            ScriptQueue::Scope inner(loop.queue);
            loop.queue.RunOutsideScripts([&] { done += "b"; });
            loop.queue.RunOutsideScripts([&] { done += "c"; });
            // The posted steps find a script still open, so the work has to survive them and be
            // tried again later.
            loop.RunAll();  // a nested event loop while the script runs
        }
        EXPECT_TRUE(loop.queue.ScriptRunning());
        loop.RunAll();
        EXPECT_EQ(done, "a");
    }
    EXPECT_FALSE(loop.queue.ScriptRunning());
    loop.RunAll();
    EXPECT_EQ(done, "abc");
}

TEST(ScriptQueue, TwoQueuesAreApartAndAGoneQueueRunsNothing) {
    Loop first;
    std::vector<std::function<void()>> posted;
    bool ran = false;
    {
        ScriptQueue second{[&](std::function<void()> step) { posted.push_back(std::move(step)); }};
        ScriptQueue::Scope scope(first.queue);
        EXPECT_FALSE(second.ScriptRunning());
        second.RunOutsideScripts([&] { ran = true; });
    }
    // The steps outlive the queue that posted them and must notice that it is gone.
    for (auto& step : posted) step();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tarvik
