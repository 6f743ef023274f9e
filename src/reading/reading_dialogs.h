// The logic of the dialogs "Bisherige Themen" (history) and "Lesezeichen"
// (bookmarks); their views only show the lines and forward the buttons.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reading/bookmarks.h"
#include "reading/history.h"

namespace tarvik {

inline constexpr const char* kHistoryDialogCaption = "Bisherige Themen";
inline constexpr const char* kHistoryJumpLabel = "&Springe zu";
inline constexpr const char* kBookmarkDialogCaption = "Lesezeichen";
inline constexpr const char* kBookmarkDeleteLabel = "&L\xF6schen";
inline constexpr const char* kDialogCloseLabel =
    "Schlie\xDF"
    "en";
inline constexpr int kDialogListId = 101;

// Template sizes and places in dialog units.
struct DialogRect {
    int x, y, width, height;
};
inline constexpr DialogRect kHistoryDialogSize{0, 0, 291, 153};
inline constexpr DialogRect kHistoryList{8, 5, 275, 131};
inline constexpr DialogRect kHistoryJumpButton{53, 137, 50, 14};
inline constexpr DialogRect kHistoryCloseButton{182, 137, 50, 14};
inline constexpr DialogRect kBookmarkDialogSize{0, 0, 238, 154};
inline constexpr DialogRect kBookmarkList{10, 8, 214, 121};
inline constexpr DialogRect kBookmarkDeleteButton{36, 134, 50, 14};
inline constexpr DialogRect kBookmarkCloseButton{140, 134, 50, 14};

class HistoryDialog {
  public:
    HistoryDialog(const History& history, std::function<void(const std::string&)> navigate)
        : history_(history), navigate_(std::move(navigate)) {}
    // The titles, newest first.
    std::vector<std::string> Lines() const;
    // "&Springe zu", Enter or a double click: opens the selected line's page;
    // the dialog closes afterwards in any case.
    void Jump(std::optional<size_t> selection);

  private:
    const History& history_;
    std::function<void(const std::string&)> navigate_;
};

class BookmarkDialog {
  public:
    explicit BookmarkDialog(Bookmarks& bookmarks) : bookmarks_(bookmarks) {}
    std::vector<std::string> Lines() const;
    // "&Löschen" or Enter: deletes the selected bookmark; true when a line
    // went (the view shows the lines anew). The dialog stays open.
    bool Delete(std::optional<size_t> selection);

  private:
    Bookmarks& bookmarks_;
};

}  // namespace tarvik
