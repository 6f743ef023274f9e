/*
 * Builds the lines of the history and bookmark lists and acts on the selected one. A line's
 * position is also its index into History::Back or Records(), so Lines must keep that order.
 */
#include "reading/reading_dialogs.h"

#include "reading/note_commands.h"

namespace tarvik {

std::vector<std::string> HistoryDialog::Lines() const {
    std::vector<std::string> lines;
    for (size_t k = 0; k < history_.Count(); ++k) {
        const HistoryEntry& entry = history_.Back(k);
        // Without a hasNote_ callback no line is marked.
        lines.push_back(hasNote_ && hasNote_(entry.url) ? entry.title + kNoteMarker : entry.title);
    }
    return lines;
}

void HistoryDialog::Jump(std::optional<size_t> selection) {
    if (!selection || *selection >= kHistorySlots) return;
    const std::string& url = history_.Back(*selection).url;
    if (navigate_) navigate_(VisitLocation(url));
}

std::vector<std::string> BookmarkDialog::Lines() const {
    std::vector<std::string> lines;
    for (const BookmarkRecord& r : bookmarks_.Records())
        lines.push_back(hasNote_ && hasNote_(r.file) ? r.title + kNoteMarker : r.title);
    return lines;
}

bool BookmarkDialog::Delete(std::optional<size_t> selection) {
    if (!selection || *selection >= bookmarks_.Records().size()) return false;
    bookmarks_.DeleteBookmark(*selection);
    // The menu is built from the bookmarks too, so it has to follow each deletion.
    bookmarks_.RebuildBookmarkMenu();
    return true;
}

}  // namespace tarvik
