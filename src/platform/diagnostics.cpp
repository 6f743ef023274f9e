/*
 * Builds a whole line in memory before sending it to stderr; Windows-1252 text is converted first
 * and then takes the same path.
 */
#include "platform/diagnostics.h"

#include <unistd.h>

#include <cerrno>

#include "platform/cp1252.h"

namespace tarvik {

void ReportDiagnosticUtf8(std::string_view text) {
    std::string line = "tarvik: ";
    line.reserve(line.size() + text.size() + 1);
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += '\n';
    // One write keeps lines of concurrent writers (the web processes) whole.
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        // A short write advances p, so the next round sends only the remainder.
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        // Other errors drop the rest silently.
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void ReportDiagnostic(const std::string& cp1252) {
    ReportDiagnosticUtf8(Cp1252ToUtf8(cp1252));
}

}  // namespace tarvik
