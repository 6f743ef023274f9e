/*
 * Walks the daten tree once and fills the Work that the other stages look things up in. WalkWork
 * records each entry it meets under its exact and its folded name, then sorts files by extension
 * into pages and scripts, reading only the scripts. The small functions above it cut and quote the
 * names used in the report.
 */
#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "work/menu_file.h"
#include "work/page_contract.h"
#include "work/page_order.h"
#include "work_parts.h"

namespace tarvik::check {
namespace {

// The start pages at the top of daten, which the index leaves out.
constexpr std::string_view kStartPages[] = {"index_tvk.html", "index_tvk.htm", "index.htm",
                                            "index.html"};

}  // namespace

std::string Quote(std::string_view utf8) {
    return "\xE2\x80\x9E" + std::string(utf8) + "\xE2\x80\x9C";  // „…“
}

std::string Utf8Of(std::string_view cp1252) {
    return Cp1252ToUtf8(cp1252);
}

bool IsHtml(std::string_view name) {
    return EndsWithIgnoringAsciiCase(name, ".htm") || EndsWithIgnoringAsciiCase(name, ".html");
}

// "daten/a/b.htm" gives "daten/a"; a name without a slash gives an empty string.
std::string Folder(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string BaseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
// Reads the files of daten once: names for the links, scripts for the page contract.
bool WalkWork(Work& work, std::string& failure) {
    std::error_code ec;
    // Subfolders that may not be opened are passed over instead of ending the walk.
    fs::recursive_directory_iterator it(work.datenDir,
                                        fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        failure = "cannot read the pages folder " + work.datenDir + ": " + ec.message();
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            failure = "cannot read the pages folder " + work.datenDir + ": " + ec.message();
            return false;
        }
        const std::string relative = std::string(kDaten) + "/" +
                                     it->path().lexically_relative(work.datenDir).generic_string();
        const std::string name = it->path().filename().string();
        // An error of its own, apart from the walk's: an entry whose type cannot be told is
        // treated as a file.
        std::error_code typeError;
        const bool folder = it->is_directory(typeError);
        // Only daten/index is left unentered, though its own name is still recorded; a folder
        // named index further down is walked as usual.
        if (folder && it.depth() == 0 && name == "index") it.disable_recursion_pending();
        work.entries.insert(relative);
        // emplace keeps the first entry when two names differ only in case; entries holds both.
        work.folded.emplace(FoldName(relative), relative);
        if (folder) continue;
        if (IsHtml(name)) {
            // Left to the index's finding, which names why; never read.
            struct stat st {};
            // Such a file stays in entries, so its name is still known, but it gets no page check.
            if (::stat(it->path().c_str(), &st) == 0 && index::NotAPage(st)) continue;
            work.htmlPages.push_back(relative);
            if (it.depth() == 0 && std::find(std::begin(kStartPages), std::end(kStartPages),
                                             FoldName(name)) != std::end(kStartPages))
                work.startPages.insert(relative);
        } else if (EndsWithIgnoringAsciiCase(name, ".js")) {
            std::string bytes;
            // Listed before the read below, so a page order that cannot be read is still in the
            // list.
            if (FoldName(name) == kPageOrderFile) work.pageOrderLists.push_back(relative);
            // An unreadable script is skipped without failing the walk and counts as defining
            // neither function.
            if (!index::ReadPageFile(it->path().string(), bytes).Ok()) continue;
            if (DefinesFunction(bytes, kPageCommandFunction)) work.menuScripts.insert(relative);
            if (DefinesFunction(bytes, kSaveCheckFunction)) work.closeScripts.insert(relative);
        }
    }
    // Directory order is unspecified; sorting makes the page order, and with it the order of the
    // page results, the same on each run.
    std::sort(work.htmlPages.begin(), work.htmlPages.end());
    std::sort(work.pageOrderLists.begin(), work.pageOrderLists.end());
    return true;
}
}  // namespace tarvik::check
