#include "reading/bookmarks.h"

#include <algorithm>

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/line_reader.h"
#include "platform/profile.h"

namespace tarvik {

// The number takes its share of the 71 characters: "&7 " leaves 68 for the title, "&12 " leaves
// 67.
std::string BookmarkItemText(int n, std::string_view title) {
    std::string text = "&" + std::to_string(n) + " ";
    if (text.size() < kBookmarkItemTextMax)
        text += title.substr(0, kBookmarkItemTextMax - text.size());
    return text.substr(0, kBookmarkItemTextMax);
}

// Item 1 gets id 1500 and item 20 gets 1519; OpenBookmark subtracts the same base to find the
// record.
void Bookmarks::AppendBookmarkMenuItem(int n, std::string_view title) {
    if (!hasPopup_) return;
    items_.push_back({n + cmd::kBookmarkFirst - 1, BookmarkItemText(n, title)});
}

namespace {

// The table as the file stores it.
std::vector<BookmarkRecord> StoredBookmarks(const Profile& profile) {
    int count = profile.IntValue(kBookmarkSection, kBookmarkCountKey, 0);
    // A stored 150 becomes 99 and then 20; a negative count becomes 0 and reads no record.
    if (count >= 100) count = kStoredBookmarkCountCap;
    if (count > kMaxBookmarks) count = kMaxBookmarks;
    if (count < 0) count = 0;
    std::vector<BookmarkRecord> records;
    for (int i = 0; i < count; ++i) {
        const std::string key = std::to_string(i);
        // number stays 0 here as in AddBookmark, so comparing two records comes down to title and
        // file.
        BookmarkRecord record;
        record.title = profile.Value(kBookmarkSection, key).value_or("");
        // A title shortened by AddBookmark has 55 + 3 = 58 characters and passes this cut whole,
        // so it still equals the record in memory.
        record.title = std::string(CutAtZero(record.title)).substr(0, kBookmarkTitleMax);
        record.file = profile.Value(kBookmarkFileSection, key).value_or("");
        record.file = std::string(CutAtZero(record.file)).substr(0, kBookmarkFileMax);
        records.push_back(std::move(record));
    }
    return records;
}

// Keys at or above the count stay in the file, unread.
void WriteBookmarks(ProfileEditor& file, const std::vector<BookmarkRecord>& records) {
    file.Set(kBookmarkSection, kBookmarkCountKey, std::to_string(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string key = std::to_string(i);
        file.Set(kBookmarkSection, key, records[i].title);
        file.Set(kBookmarkFileSection, key, records[i].file);
        file.Set(kBookmarkSection, "d" + key, std::to_string(records[i].number));
    }
}

}  // namespace

// Drops changes still pending. SetBookmarkPopup(true) has to come first, or the rebuild adds no
// items.
void Bookmarks::LoadBookmarks() {
    records_ = StoredBookmarks(Profile::Load(context_.userIniPath));
    pending_.clear();
    RebuildBookmarkMenu();
}

bool Bookmarks::SaveBookmarks() {
    return Store().Ok();
}

Status Bookmarks::Store(size_t* refused) {
    std::vector<BookmarkRecord> merged;
    const Status stored = UpdateProfile(context_.userIniPath, [&](ProfileEditor& file) {
        merged = StoredBookmarks(file.Stored());
        for (const Change& change : pending_) {
            if (change.add) {
                const bool there =
                    change.unlessThere && std::any_of(merged.begin(), merged.end(), [&](auto& r) {
                        return r.file == change.record.file;
                    });
                if (there) continue;
                if (merged.size() < static_cast<size_t>(kMaxBookmarks)) {
                    merged.push_back(change.record);
                } else if (refused != nullptr) {
                    ++*refused;
                }
                continue;
            }
            // The record this instance deleted, where it saw it or else where
            // another instance moved it; gone already when not found.
            auto at = change.index < merged.size() && merged[change.index] == change.record
                          ? merged.begin() + static_cast<std::ptrdiff_t>(change.index)
                          : std::find(merged.begin(), merged.end(), change.record);
            if (at != merged.end()) merged.erase(at);
        }
        WriteBookmarks(file, merged);
    });
    if (!stored.Ok()) return stored;
    pending_.clear();
    if (merged != records_) {
        records_ = std::move(merged);
        RebuildBookmarkMenu();
    }
    return {};
}

void Bookmarks::Persist(size_t* refused) {
    const Status stored = Store(refused);
    if (stored.Ok()) return;
    ReportDiagnosticUtf8(context_.userIniPath +
                         ": die Lesezeichen konnten nicht gespeichert werden: " + stored.Message());
    // The person just asked for the change: told at once, not only on stderr.
    ShowError(dialogs_,
              std::string(kBookmarksNotStoredText) + "\n" + Utf8ToCp1252(stored.Message()));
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
    pending_.push_back({true, record, records_.size()});
    records_.push_back(std::move(record));
    if (menuChanged_) menuChanged_();
    size_t refused = 0;
    Persist(&refused);
    // Another instance filled the table meanwhile.
    if (refused) ShowError(dialogs_, kBookmarkLimitText);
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

// The menu items may still show the old table afterwards, so the caller runs RebuildBookmarkMenu,
// as BookmarkDialog::Delete does.
void Bookmarks::DeleteBookmark(size_t index) {
    if (index >= records_.size()) return;
    pending_.push_back({false, records_[index], index});
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
    Persist();
}

size_t Bookmarks::ImportBookmarks(const std::vector<BookmarkRecord>& records, size_t* full) {
    size_t refused = 0;
    for (const BookmarkRecord& record : records) {
        const bool there =
            std::any_of(records_.begin(), records_.end(),
                        [&](const BookmarkRecord& r) { return r.file == record.file; }) ||
            std::any_of(pending_.begin(), pending_.end(),
                        [&](const Change& c) { return c.add && c.record.file == record.file; });
        if (record.file.empty() || there) continue;
        BookmarkRecord kept{record.title.substr(0, kBookmarkTitleMax),
                            record.file.substr(0, kBookmarkFileMax), 0};
        pending_.push_back({true, std::move(kept), 0, true});
    }
    const size_t before = records_.size();
    if (!pending_.empty()) Persist(&refused);
    if (full) *full = refused;
    RebuildBookmarkMenu();
    return records_.size() > before ? records_.size() - before : 0;
}

void Bookmarks::RebuildBookmarkMenu() {
    items_.clear();
    for (size_t i = 0; i < records_.size(); ++i)
        AppendBookmarkMenuItem(static_cast<int>(i) + 1, records_[i].title);
    if (menuChanged_) menuChanged_();
}

}  // namespace tarvik
