// The request target as the server reads it: the raw path and query of the
// request line, decoded strictly. A path whose bytes could name something
// other than what it shows (a NUL, a backslash, a "." or ".." segment, an
// empty segment, text that is not shortest-form UTF-8) is refused whole.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::serve {

struct RequestTarget {
    std::string path;  // decoded, starts with "/"
    std::multimap<std::string, std::string> params;

    // The first value of a parameter, or nothing.
    std::optional<std::string> Param(const std::string& name) const;
};

// Nothing when the target is refused (the server answers 400).
std::optional<RequestTarget> ParseRequestTarget(std::string_view raw);

// Whether a decoded path may name a file below a folder: segments of
// shortest-form UTF-8 without controls, backslashes, "." or "..".
bool IsSafeRelativePath(std::string_view path);

}  // namespace tarvik::serve
