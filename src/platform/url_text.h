// URL texts the shell builds: file URLs from paths, the body of "javascript:"
// URLs. Script string literals come from platform/script_text.h.
#pragma once

#include <string>
#include <string_view>

#include "platform/script_text.h"

namespace tarvik {

// True when the text starts with "javascript:" in any letter case.
bool IsJavascriptUrl(std::string_view url);

// The script of a "javascript:" URL, percent-decoded as a browser does.
std::string JavascriptBody(std::string_view url);

// "%XX" to bytes; a "%" without two hex digits stays as it is.
std::string PercentDecode(std::string_view text);

// A location as the program builds it (an absolute path, a path relative to
// baseFolder, or a URL with a scheme) as a URL. Paths become file URLs whose
// path part (up to the first "?" or "#") is percent-encoded as UTF-8 (a path
// that is not valid UTF-8 is read as Windows-1252); the query and fragment
// stay as written, in Windows-1252.
std::string LocationToUrl(std::string_view location, std::string_view baseFolder);

// The bytes with every byte outside letters, digits, "-._" and alsoKept
// written as "%XX" (upper-case hex).
std::string PercentEncode(std::string_view bytes, std::string_view alsoKept);

// An absolute path, all of it, as a file URL: "?" and "#" are part of the
// name there and are percent-encoded like every other character outside
// letters, digits and "/-._~".
std::string FilePathToUrl(std::string_view path);

// The path of a file URL, percent-decoded to the bytes the file system uses,
// or empty when the URL is not a local file URL.
std::string FileUrlToPath(std::string_view url);

}  // namespace tarvik
