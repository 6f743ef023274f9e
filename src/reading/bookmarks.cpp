#include "reading/bookmarks.h"

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/line_reader.h"
#include "platform/profile.h"

namespace tarvik {

std::string BookmarkItemText(int n, std::string_view title) {
    std::string text = "&" + std::to_string(n) + " ";
    if (text.size() < kBookmarkItemTextMax)
        text += title.substr(0, kBookmarkItemTextMax - text.size());
    return text.substr(0, kBookmarkItemTextMax);
}

void Bookmarks::AppendBookmarkMenuItem(int n, std::string_view title) {
    if (!hasPopup_) return;
    items_.push_back({n + cmd::kBookmarkFirst - 1, BookmarkItemText(n, title)});
}

void Bookmarks::LoadBookmarks() {
    const std::string& ini = context_.userIniPath;
    int count = GetProfileInt(kBookmarkSection, kBookmarkCountKey, 0, ini);
    if (count >= 100) count = kStoredBookmarkCountCap;
    if (count > kMaxBookmarks) count = kMaxBookmarks;
    if (count < 0) count = 0;
    records_.clear();
    items_.clear();
    const Profile profile = Profile::Load(ini);
    for (int i = 0; i < count; ++i) {
        const std::string key = std::to_string(i);
        BookmarkRecord record;
        record.title = profile.Value(kBookmarkSection, key).value_or("");
        record.title = std::string(CutAtZero(record.title)).substr(0, kBookmarkTitleMax);
        record.file = profile.Value(kBookmarkFileSection, key).value_or("");
        record.file = std::string(CutAtZero(record.file)).substr(0, kBookmarkFileMax);
        records_.push_back(std::move(record));
        AppendBookmarkMenuItem(i + 1, records_.back().title);
    }
    if (menuChanged_) menuChanged_();
}

bool Bookmarks::SaveBookmarks() {
    return WriteRecords(0);
}

bool Bookmarks::WriteRecords(size_t from) {
    const std::string& ini = context_.userIniPath;
    bool ok = WriteProfileString(kBookmarkSection, kBookmarkCountKey,
                                 std::to_string(records_.size()), ini);
    for (size_t i = from; i < records_.size() && ok; ++i) {
        const std::string key = std::to_string(i);
        ok = WriteProfileString(kBookmarkSection, key, records_[i].title, ini) &&
             WriteProfileString(kBookmarkFileSection, key, records_[i].file, ini) &&
             WriteProfileString(kBookmarkSection, "d" + key, std::to_string(records_[i].number),
                                ini);
    }
    return ok;
}

void Bookmarks::Persist(size_t from) {
    if (!WriteRecords(from))
        ReportDiagnosticUtf8(context_.userIniPath +
                             ": die Lesezeichen konnten nicht gespeichert werden");
}

void Bookmarks::AddBookmark() {
    if (records_.size() >= static_cast<size_t>(kMaxBookmarks)) {
        ShowError(dialogs_, kBookmarkLimitText);
        return;
    }
    const HistoryEntry& newest = history_.CurrentVisit();
    AppendBookmarkMenuItem(static_cast<int>(records_.size()) + 1, newest.title);
    BookmarkRecord record;
    record.title = newest.title.substr(0, kBookmarkTitleCopy);
    if (record.title.size() == kBookmarkTitleCopy) record.title += "...";
    const size_t rootLength = context_.contentRoot ? context_.contentRoot().size() : 0;
    record.file = newest.url.size() > rootLength ? newest.url.substr(rootLength) : "";
    record.file.resize(std::min(record.file.size(), kBookmarkFileMax));
    records_.push_back(std::move(record));
    if (menuChanged_) menuChanged_();
    Persist(records_.size() - 1);
}

void Bookmarks::OpenBookmark(int commandId) {
    const int index = commandId - cmd::kBookmarkFirst;
    if (index < 0 || static_cast<size_t>(index) >= records_.size()) return;
    std::string location =
        (context_.contentRoot ? context_.contentRoot() : std::string{}) + records_[index].file;
    // A longer location is cut, as the page path of a bookmark is.
    location.resize(std::min(location.size(), kBookmarkUrlMax));
    // Stored paths use the separators the browser reported; a backslash from
    // an older file names a folder all the same.
    for (char& c : location)
        if (c == '\\') c = '/';
    if (context_.navigateContent) context_.navigateContent(VisitLocation(location));
}

void Bookmarks::DeleteBookmark(size_t index) {
    if (index >= records_.size()) return;
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
    Persist(index);
}

void Bookmarks::RebuildBookmarkMenu() {
    items_.clear();
    for (size_t i = 0; i < records_.size(); ++i)
        AppendBookmarkMenuItem(static_cast<int>(i) + 1, records_[i].title);
    if (menuChanged_) menuChanged_();
}

}  // namespace tarvik
