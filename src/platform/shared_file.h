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
// (on PATH.lock beside it, which stays) the file is read, `change` gets its
// bytes (nothing when it does not exist) and gives the new bytes, or nothing
// to leave it as it is; they are written as one replacement. While the lock
// is held, temporary files that a killed write of this file left behind are
// removed. A failure when the file cannot be read (other than missing) or
// written; the file is then as it was.
Status UpdateSharedFile(
    const std::string& path,
    const std::function<std::optional<std::string>(std::optional<std::string_view> stored)>&
        change);

}  // namespace tarvik
