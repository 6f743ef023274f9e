// JSON written straight into the answer's text: a result page is built per
// request, and a document tree of it cost more than the search's copy.
#pragma once

#include <string>
#include <string_view>

namespace tarvik::serve {

// The text as a JSON string; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace tarvik::serve
