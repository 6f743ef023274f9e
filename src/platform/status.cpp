/*
 * Builds failure values and turns them into message text.
 */
#include "platform/status.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace tarvik {

Status Status::Failure(std::string what, std::string path, int error, std::string reason) {
    // Ok() tests for error 0, so a failure stored with 0 would count as success.
    return {std::move(what), std::move(path), error != 0 ? error : EIO, std::move(reason)};
}

std::string Status::Describe() const {
    return path + ": " + (reason.empty() ? std::strerror(error) : reason);
}

std::string Status::Message() const {
    return "cannot " + what + " " + Describe();
}

}  // namespace tarvik
