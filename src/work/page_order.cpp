/*
 * Works out a page's place in a reading order from the list file in the page's own folder. The
 * list is split into entries, which are used in two ways: to see whether entries lie before and
 * after the one that matches a page, and to build the paths of a chapter's files. Both ways take
 * file URLs only and read the list anew at each call, as nothing is kept between calls. A list
 * that cannot be opened gives no steps and no chapter.
 */
#include "work/page_order.h"

#include "platform/ascii.h"
#include "platform/line_reader.h"
#include "platform/text.h"
#include "platform/url_text.h"

namespace tarvik {
namespace {

// Only the Latin-1 letters fold here, not Š, Œ, Ž, Ÿ as in the profiles: a
// wider fold would match other entries of existing lists.
bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualFolded(text.substr(0, prefix.size()), prefix, Latin1Lower);
}

}  // namespace

std::vector<PageOrderEntry> PageOrderEntries(std::string_view listBytes) {
    // The entries copy their text out of this decoded string, which ends with the function.
    const std::string text = DecodeTextFile(listBytes).text;
    listBytes = text;
    std::vector<PageOrderEntry> entries;
    LineReader reader(listBytes);
    std::string_view piece;
    size_t line = 1;
    // A line longer than a piece takes several reads, and the number moves on only at a newline,
    // so its pieces share one line number. A later piece that happens to begin with a quote counts
    // as an entry too.
    for (LineStop stop; reader.Read(piece, kPageOrderPiece, &stop);
         line += stop == LineStop::Newline ? 1 : 0) {
        if (piece.empty() || (piece[0] != '"' && piece[0] != '\'')) continue;
        entries.push_back({std::string(piece.substr(1)), line});
    }
    return entries;
}

PageSteps PageStepsFromList(std::string_view listBytes, std::string_view fileName) {
    long found = -1;
    long count = 0;
    for (const PageOrderEntry& entry : PageOrderEntries(listBytes)) {
        // A prefix is compared because an entry's text still holds its closing quote and what
        // follows. The last match wins.
        if (BeginsWithNoCase(entry.text, fileName)) found = count;
        ++count;
    }
    // With three entries and a match on the second, found is 1 and count 3: both steps exist.
    // Without a match found stays -1 and both are false.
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
    // Starting at the path's last character keeps a "/" in the query, as in "a.htm?x=/b", from
    // being taken for the folder's end.
    const size_t slash = location.rfind('/', path.size() - 1);
    if (slash == std::string::npos) return {};
    const std::string folder = location.substr(0, slash);
    const std::string fileName = location.substr(slash + 1);
    auto list = ByteFile::Open(folder + "/" + kPageOrderFile);
    if (!list) return {};
    return PageStepsFromList(list->Bytes(), CoreTextOf(fileName));
}

std::optional<Chapter> ChapterOf(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    const std::string path = FileUrlToPath(url);
    const size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos) return std::nullopt;
    Chapter chapter{path.substr(0, slash), {}};
    auto list = ByteFile::Open(chapter.folder + "/" + kPageOrderFile);
    if (!list) return std::nullopt;
    for (const PageOrderEntry& entry : PageOrderEntries(list->Bytes())) {
        // An entry text of kap1.htm#a", becomes kap1.htm; without any of these characters the
        // whole text is the name.
        std::string name = entry.text.substr(0, entry.text.find_first_of("\"'?#"));
        // Only the folder's own pages: a list names no file elsewhere.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
            name == "..")
            continue;
        chapter.files.push_back(chapter.folder + "/" + SystemTextOf(name));
    }
    if (chapter.files.empty()) return std::nullopt;
    return chapter;
}

}  // namespace tarvik
