// Bookmarks: up to 20 pages the person marked, kept in the user INI file
// (sections "Lesezeichen" and "Lzfn") and shown as numbered items of the
// bookmark popup (the fourth entry of the custom menu bar).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "ports/bookmark_commands.h"
#include "ports/dialogs.h"
#include "reading/history.h"
#include "resources/command_ids.h"

namespace tarvik {

inline constexpr int kMaxBookmarks = 20;
// A stored count at or above 100 counts as 99; the table holds 20 all the same.
inline constexpr int kStoredBookmarkCountCap = 99;
inline constexpr size_t kBookmarkTitleCopy = 55;  // then "..." is appended
inline constexpr size_t kBookmarkTitleMax = 58;
inline constexpr size_t kBookmarkFileMax = 259;
inline constexpr size_t kBookmarkUrlMax = 259;
inline constexpr size_t kBookmarkItemTextMax = 71;

inline constexpr const char* kBookmarkSection = "Lesezeichen";
inline constexpr const char* kBookmarkFileSection = "Lzfn";
inline constexpr const char* kBookmarkCountKey = "Anzahl";
inline constexpr const char* kBookmarkLimitText = "Max. 20 Lesezeichen m\xF6glich.";
// Followed by a line with the file and the reason.
inline constexpr const char* kBookmarksNotStoredText =
    "Die Lesezeichen konnten nicht gespeichert werden.";

struct BookmarkRecord {
    std::string title;  // Windows-1252
    std::string file;   // path relative to the content root, Windows-1252
    int number = 0;     // never assigned; written as "d%d", never read
    bool operator==(const BookmarkRecord&) const = default;
};

struct BookmarkMenuItem {
    int id = 0;
    std::string text;  // Windows-1252, with "&n " in front
    bool operator==(const BookmarkMenuItem&) const = default;
};

// "&n " and as much of the title as keeps the text at 71 characters.
std::string BookmarkItemText(int n, std::string_view title);

class Bookmarks : public BookmarkCommands {
  public:
    struct Context {
        std::string userIniPath;
        // The content root as core text (Windows-1252), known once the view has started.
        std::function<std::string()> contentRoot;
        std::function<void(const std::string&)> navigateContent;
    };
    Bookmarks(History& history, Dialogs& dialogs, Context context)
        : history_(history), dialogs_(dialogs), context_(std::move(context)) {}

    // Whether the custom menu has a bookmark popup; without one no items exist.
    void SetBookmarkPopup(bool exists) { hasPopup_ = exists; }
    // Called whenever the bookmark items change.
    void SetMenuChanged(std::function<void()> changed) { menuChanged_ = std::move(changed); }
    // The bookmark items that follow the popup's fixed items.
    const std::vector<BookmarkMenuItem>& MenuItems() const { return items_; }

    void LoadBookmarks();
    // Writes the table; false when the file could not be written. Another
    // instance shares the file: what it stored is kept, with this instance's
    // changes applied to it.
    bool SaveBookmarks();
    void AddBookmark() override;
    void OpenBookmark(int commandId) override;
    void DeleteBookmark(size_t index);
    // Adds bookmarks taken from elsewhere, each unless a bookmark of its page
    // exists already; written at once. How many were added; `full` counts
    // those the table had no room for.
    size_t ImportBookmarks(const std::vector<BookmarkRecord>& records, size_t* full = nullptr);
    void RebuildBookmarkMenu();

    const std::vector<BookmarkRecord>& Records() const { return records_; }

  private:
    // A change of the table not yet stored in the file.
    struct Change {
        bool add = false;  // else a deletion
        BookmarkRecord record;
        size_t index = 0;          // of a deleted record, as this instance saw it
        bool unlessThere = false;  // an addition left out when its page has one
    };
    void AppendBookmarkMenuItem(int n, std::string_view title);
    // Under the file's lock: the stored table read again, the pending changes
    // applied to it, and the result written in one replacement and taken as
    // this instance's table. A failure when the file could not be written
    // (the changes stay pending); `refused` counts the additions that found
    // the stored table full.
    Status Store(size_t* refused = nullptr);
    // The table changed: written at once, so that a crash loses nothing; a
    // failure is shown.
    void Persist(size_t* refused = nullptr);

    History& history_;
    Dialogs& dialogs_;
    Context context_;
    std::vector<BookmarkRecord> records_;
    std::vector<Change> pending_;
    std::vector<BookmarkMenuItem> items_;
    bool hasPopup_ = false;
    std::function<void()> menuChanged_;
};

}  // namespace tarvik
