#include "reading/history.h"

#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/url_text.h"

namespace tarvik {

std::string CleanVisitUrl(std::string_view url) {
    url = url.substr(0, kVisitUrlCopyMax);
    constexpr std::string_view kScheme = "file:";
    if (url.substr(0, 7) != "file://") return std::string(url);
    std::string_view rest = url.substr(kScheme.size());
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    rest = rest.substr(0, rest.find('#'));
    const size_t query = rest.find('?');
    std::string path = PercentDecode(rest.substr(0, query));
    std::string cleaned = "/" + CoreTextOf(path);
    if (query != std::string_view::npos) cleaned += rest.substr(query);
    if (cleaned.size() > kVisitPathMax) cleaned.resize(kVisitPathMax);
    return cleaned;
}

std::string VisitLocation(std::string_view stored) {
    if (stored.empty() || stored.front() != '/') return std::string(stored);
    // Where does the file name end? "?" and "#" may belong to it (the history
    // keeps names decoded) or start a query or fragment (as written in the
    // page's URL, or by hand in a bookmark file). The longest stretch that
    // names a file wins; when none does, the name ends where a browser would
    // end it, at the first "?" or "#".
    size_t pathEnd = stored.find_first_of("?#");
    for (size_t cut = stored.size(); pathEnd != std::string_view::npos;) {
        if (FileExists(Cp1252ToUtf8(stored.substr(0, cut)))) {
            pathEnd = cut;
            break;
        }
        if (cut == 0) break;
        cut = stored.find_last_of("?#", cut - 1);
        if (cut == std::string_view::npos) break;
    }
    if (pathEnd == std::string_view::npos) pathEnd = stored.size();
    return FilePathToUrl(Cp1252ToUtf8(stored.substr(0, pathEnd))) +
           std::string(stored.substr(pathEnd));
}

void History::RecordVisit(std::string_view url, std::string_view title) {
    std::string cleaned = CleanVisitUrl(url);
    ++visitCounter_;
    HistoryEntry& entry = const_cast<HistoryEntry&>(Slot(visitCounter_));
    entry.url = cleaned.substr(0, kHistoryUrlMax);
    entry.title = std::string(title.substr(0, kHistoryTitleMax));
}

size_t History::Count() const {
    return visitCounter_ < static_cast<int64_t>(kHistorySlots) ? static_cast<size_t>(visitCounter_)
                                                               : kHistorySlots;
}

}  // namespace tarvik
