// The logic of the dialogs "Bisherige Themen" (history) and "Lesezeichen"
// (bookmarks); their views only show the lines and forward the buttons.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reading/bookmarks.h"
#include "reading/history.h"
#include "resources/dialog_templates.h"

namespace tarvik {

class HistoryDialog {
  public:
    HistoryDialog(const History& history, std::function<void(const std::string&)> navigate)
        : history_(history), navigate_(std::move(navigate)) {}
    // The titles, newest first; a page with a note marked.
    std::vector<std::string> Lines() const;
    // Whether the page of a history entry's URL has a note.
    void MarkNotes(std::function<bool(const std::string& url)> hasNote) {
        hasNote_ = std::move(hasNote);
    }
    // "&Springe zu", Enter or a double click: opens the selected line's page;
    // the dialog closes afterwards in any case.
    void Jump(std::optional<size_t> selection);

  private:
    const History& history_;
    std::function<void(const std::string&)> navigate_;
    std::function<bool(const std::string&)> hasNote_;
};

class BookmarkDialog {
  public:
    explicit BookmarkDialog(Bookmarks& bookmarks) : bookmarks_(bookmarks) {}
    std::vector<std::string> Lines() const;
    // Whether a bookmark's page (its file) has a note.
    void MarkNotes(std::function<bool(const std::string& file)> hasNote) {
        hasNote_ = std::move(hasNote);
    }
    // "&Löschen" or Enter: deletes the selected bookmark; true when a line
    // went (the view shows the lines anew). The dialog stays open.
    bool Delete(std::optional<size_t> selection);

  private:
    Bookmarks& bookmarks_;
    std::function<bool(const std::string&)> hasNote_;
};

}  // namespace tarvik
