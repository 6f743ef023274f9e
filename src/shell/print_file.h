// The file a print into a file proposes: the page's title made a file name.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// The title (UTF-8) as a file name with ".pdf": characters that file systems
// refuse or that split paths become "-", control characters and runs of
// blanks one blank, dots and blanks at either end dropped, cut to 120 bytes
// at a character's border; "Seite.pdf" when nothing is left.
std::string PrintFileName(std::string_view title);

}  // namespace tarvik
