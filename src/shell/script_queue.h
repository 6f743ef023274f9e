// A script of ours runs in a nested event loop of the toolkit. Whatever may
// close a window or start a service waits until the outermost script has
// returned: the view must outlive every script running in it. One queue for
// the program's run, owned by the application.
#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace tarvik {

class ScriptQueue {
  public:
    // post runs a step soon after, from the event loop (the application's CallAfter).
    using Post = std::function<void(std::function<void()>)>;
    explicit ScriptQueue(Post post) : post_(std::move(post)) {}
    ScriptQueue(const ScriptQueue&) = delete;
    ScriptQueue& operator=(const ScriptQueue&) = delete;

    bool ScriptRunning() const { return depth_ > 0; }
    // Runs work soon after, once no script of ours is running.
    void RunOutsideScripts(std::function<void()> work);

    // Held while a script of ours runs.
    class Scope {
      public:
        explicit Scope(ScriptQueue& queue) : queue_(queue) { ++queue_.depth_; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ScriptQueue& queue_;
    };

  private:
    void ReleaseWaitingWork();

    Post post_;
    int depth_ = 0;
    std::deque<std::function<void()>> waiting_;
    // Expires with the queue, so a step posted earlier does nothing after it.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace tarvik
