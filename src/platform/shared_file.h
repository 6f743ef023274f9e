// Files that several instances change: each change holds an exclusive lock,
// reads what is stored, and replaces the file whole.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tarvik {

// One change of a file shared with other processes: under an exclusive lock
// (on PATH.lock beside it, which stays; a lock held by another is waited for
// a while, then the change fails) the file is read, `change` gets its bytes
// (nothing when it does not exist) and gives the new bytes, or nothing to
// leave it as it is, or sets `refused` to fail without writing. The new bytes
// are written as one replacement. While the lock is held, temporary files
// that a killed write of this file left behind are removed. A link is
// followed: its target changes. A failure when the lock cannot be had, the
// file cannot be read (other than missing) or written; the file is then as it
// was.
using SharedFileChange = std::function<std::optional<std::string>(
    std::optional<std::string_view> stored, Status& refused)>;
Status UpdateSharedFile(const std::string& path, const SharedFileChange& change);

}  // namespace tarvik
