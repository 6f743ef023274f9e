// The outcome of a file operation in the platform and the tools: success, or
// what failed on which file with the errno. The search API keeps its own
// result codes; this is what lies below it.
#pragma once

#include <string>

namespace tarvik {

struct Status {
    std::string what;  // the operation as a message names it: "read", "write", ...
    std::string path;
    int error = 0;  // errno; 0 is success
    // The reason in the message's own words where the errno's text is not it
    // ("not a folder"); empty: the errno's text.
    std::string reason;

    // A failure always carries an errno: EIO where the system gave none.
    static Status Failure(std::string what, std::string path, int error, std::string reason = {});

    bool Ok() const { return error == 0; }
    // "PATH: reason".
    std::string Describe() const;
    // "cannot WHAT PATH: reason".
    std::string Message() const;
};

}  // namespace tarvik
