/*
 * Tells whether the page at a file URL has a page after it and one before it in the order list of
 * its own folder. The URL is split into folder and file name, the list is read from that folder,
 * and the name is looked up among its quoted entries. List and name are both brought to
 * Windows-1252 first, so that they can be compared byte by byte.
 */
#include "shell/page_order.h"

#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "shell/url_text.h"

namespace tarvik {
namespace {

// A UTF-8 file may begin with a byte order mark; it is no part of the text.
std::string_view WithoutBom(std::string_view bytes) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // The mark goes only when all the bytes are valid UTF-8; otherwise they are taken as
    // Windows-1252 text and stay whole.
    if (bytes.substr(0, kBom.size()) == kBom && IsValidUtf8(bytes))
        bytes.remove_prefix(kBom.size());
    return bytes;
}

unsigned char Fold(unsigned char c) {
    // ASCII and the Latin-1 letters of Windows-1252 (not the multiplication sign).
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    return c;
}

bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Fold(static_cast<unsigned char>(text[i])) !=
            Fold(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

std::vector<PageOrderEntry> PageOrderEntries(std::string_view listBytes) {
    listBytes = WithoutBom(listBytes);
    std::string converted;
    if (IsValidUtf8(listBytes)) {
        // The view now points into converted, which must therefore outlive the reader below.
        converted = Utf8ToCp1252(listBytes);
        listBytes = converted;
    }
    std::vector<PageOrderEntry> entries;
    LineReader reader(listBytes);
    std::string_view piece;
    size_t line = 1;
    for (LineStop stop; reader.Read(piece, kPageOrderPiece, &stop);
         line += stop == LineStop::Newline ? 1 : 0) {
        if (piece.empty() || (piece[0] != '"' && piece[0] != '\'')) continue;
        // The closing quote and what follows it stay in the text, which is why names are matched
        // as prefixes.
        entries.push_back({std::string(piece.substr(1)), line});
    }
    return entries;
}

PageSteps PageStepsFromList(std::string_view listBytes, std::string_view fileName) {
    long found = -1;
    long count = 0;
    for (const PageOrderEntry& entry : PageOrderEntries(listBytes)) {
        if (BeginsWithNoCase(entry.text, fileName)) found = count;
        ++count;
    }
    // With three entries, a match at 1 gives both steps and at 2 only the second; the test for -1
    // keeps an unlisted page from getting the first.
    return {found >= 0 && found<count - 1, found> 0};
}

PageSteps UpdatePageOrder(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (url.substr(0, kScheme.size()) != kScheme) return {};
    const size_t tail = url.find_first_of("?#");
    const std::string_view rest = tail == std::string_view::npos ? "" : url.substr(tail);
    std::string path = FileUrlToPath(url);  // bytes of the file system (UTF-8)
    if (path.empty()) return {};
    std::string location = path + std::string(rest);
    if (location.size() > kPageOrderUrlMax) location.resize(kPageOrderUrlMax);
    // The search starts inside the path, so a slash in the query is passed over: "/w/a.htm?x=/b"
    // splits into "/w" and "a.htm?x=/b".
    const size_t slash = location.rfind('/', path.size() - 1);
    if (slash == std::string::npos) return {};
    const std::string folder = location.substr(0, slash);
    const std::string fileName = location.substr(slash + 1);
    auto list = ByteFile::Open(folder + "/" + kPageOrderFile);
    if (!list) return {};
    return PageStepsFromList(list->Bytes(),
                             IsValidUtf8(fileName) ? Utf8ToCp1252(fileName) : fileName);
}

}  // namespace tarvik
