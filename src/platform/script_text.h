// The one way a text becomes a string literal inside a page script.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// A double-quoted script string literal that yields exactly the text and can
// stand anywhere in a script, a "javascript:" URL or an inline <script>: both
// quotes, the backslash, "<", ">", "&", every control byte and the line and
// paragraph separators U+2028/U+2029 (as UTF-8) are escaped by number; every
// other byte is kept.
std::string JsStringLiteral(std::string_view text);

}  // namespace tarvik
