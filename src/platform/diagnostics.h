// What the program ignores or cannot do goes to stderr, one line each,
// never into a message box.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// A UTF-8 text: written as "tarvik: " + text with line breaks turned into
// blanks, in one write.
void ReportDiagnosticUtf8(std::string_view text);
// The same for a text of the core (Windows-1252).
void ReportDiagnostic(const std::string& cp1252);

}  // namespace tarvik
