#include "reading/history.h"

#include "platform/cp1252.h"
#include "shell/url_text.h"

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
    if (IsValidUtf8(path)) path = Utf8ToCp1252(path);
    std::string cleaned = "/" + path;
    if (query != std::string_view::npos) cleaned += rest.substr(query);
    if (cleaned.size() > kVisitPathMax) cleaned.resize(kVisitPathMax);
    return cleaned;
}

std::string VisitLocation(std::string_view stored) {
    if (!stored.empty() && stored.front() == '/') return Cp1252ToUtf8(stored);
    return std::string(stored);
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
