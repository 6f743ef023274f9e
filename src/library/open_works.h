// Which works of the library are open, each in an instance of its own, and
// how such an instance is asked to come to the front or to open a hit.
//
// An instance that shows a work holds an exclusive lock on a file of the
// user's runtime folder ($XDG_RUNTIME_DIR/tarvik, else /tmp/tarvik-UID, made
// 0700), named after its program folder, with its process id in it. A request
// is a small file beside it, written whole, followed by SIGUSR1 to that
// process; the instance takes the request when the signal arrives. A lock
// that is free means the work is not open, whatever the file says.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace tarvik {

// What an instance is asked: to come to the front, and to open a hit of its
// work (the document number of its index and the query text it was found with).
struct WorkRequest {
    int document = 0;       // 0: no hit, only to the front
    std::string queryText;  // UTF-8
    bool operator==(const WorkRequest&) const = default;
};

// "DOC/QUERY" (the value of the program's --open-hit) and back.
std::string WorkRequestArgument(const WorkRequest& request);
std::optional<WorkRequest> ParseWorkRequest(std::string_view text);

// The folder of the locks and requests; empty when it cannot be made safely
// (not ours, or open to others).
std::string OpenWorksFolder(const Environment& env);

// Held by an instance for as long as it shows the work.
class OpenWorkRegistration {
  public:
    // Nothing when the folder or lock cannot be had (another instance of the
    // same work holds it: the work is open there).
    static std::unique_ptr<OpenWorkRegistration> Register(const Environment& env,
                                                          const std::string& programDir);
    ~OpenWorkRegistration();
    OpenWorkRegistration(const OpenWorkRegistration&) = delete;
    OpenWorkRegistration& operator=(const OpenWorkRegistration&) = delete;

    // The request waiting for this instance, taken away; nothing when none.
    std::optional<WorkRequest> TakeRequest();

  private:
    OpenWorkRegistration() = default;
    std::string lockPath_;
    std::string requestPath_;
    int fd_ = -1;
};

// The process that shows the work, when one does.
std::optional<pid_t> OpenInstanceOf(const Environment& env, const std::string& programDir);

// Hands the request to the instance that shows the work; false when none does.
bool SendWorkRequest(const Environment& env, const std::string& programDir,
                     const WorkRequest& request);

}  // namespace tarvik
