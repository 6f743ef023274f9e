// A chapter's pages as one PDF: the PDFs of its pages joined in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tarvik {

struct PdfPart {
    std::string path;   // a PDF file (file system bytes)
    std::string title;  // UTF-8: the bookmark of its first page
};

// Writes the parts' pages, in order, into the file at target: one outline
// entry per part, "Seite N von M" at the foot of every page, the text kept as
// text. The file is replaced whole or not at all. keepGoing (if set) is asked
// before each page; false stops the join and leaves no file. Returns the
// error (naming the file) or "" on success; "" with nothing written when
// stopped.
std::string JoinPdfs(const std::vector<PdfPart>& parts, const std::string& target,
                     const std::function<bool(size_t page, size_t pages)>& keepGoing = {});

}  // namespace tarvik
