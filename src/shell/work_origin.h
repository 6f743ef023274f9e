// The work's pages are shown under an origin of their own, so that the
// browser's same-origin policy keeps every other page from scripting them:
// "tarvik://werk" followed by the path of the file URL. Only the work's files
// are served there; every other local file is shown under "tarvik://fremd",
// another origin. The program itself speaks of file URLs and paths (history,
// bookmarks, hit URLs, the command line); the browser adapter maps between the
// two at its edge with these functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

inline constexpr std::string_view kWorkScheme = "tarvik";
inline constexpr std::string_view kWorkOrigin = "tarvik://werk";
inline constexpr std::string_view kOtherFilesOrigin = "tarvik://fremd";

// A file URL as the address the browser shows it under: of the work's origin
// when it is a file of the work (under contentRoot), of the other files'
// origin otherwise; every other URL stays as it is.
std::string ToViewUrl(std::string_view url, std::string_view contentRoot);

// An address of either origin as the file URL the program knows (query and
// fragment kept); every other URL stays as it is.
std::string FromViewUrl(std::string_view url);

// True for an address of the work's origin; of either origin.
bool IsWorkOriginUrl(std::string_view url);
bool IsLocalViewUrl(std::string_view url);

// What an address of either origin shows: the file's path when the address
// is the one ToViewUrl gives the file, nothing otherwise (a relative link out
// of the work, a file of the work under the other origin).
std::optional<std::string> ServedFileOf(std::string_view viewUrl, std::string_view contentRoot);

// A stand-in document that moves its frame on to url at once, leaving no
// entry in the history.
std::string ForwardingDocument(std::string_view url);

}  // namespace tarvik
