// What "Notiz...", "Notizen verwalten...", the export and the import of
// bookmarks and notes do; the views only show the texts and forward.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ports/dialogs.h"
#include "reading/bookmarks.h"
#include "reading/history.h"
#include "reading/notes.h"

namespace tarvik {

// What marks a line of the history and bookmark dialogs whose page has a note.
inline constexpr const char* kNoteMarker = "  [Notiz]";
inline constexpr const char* kNoNotePageText =
    "Zu dieser Seite kann keine Notiz geschrieben werden: Notizen gibt es nur zu Seiten des "
    "Werks.";

class NoteCommands {
  public:
    struct Context {
        std::function<std::string()> contentRoot;  // core text
        std::function<void(const std::string&)> navigate;
        std::string documentsFolder;  // where the export is proposed, core text
    };
    NoteCommands(const History& history, Bookmarks& bookmarks, Notes& notes, Dialogs& dialogs,
                 Context context)
        : history_(history),
          bookmarks_(bookmarks),
          notes_(notes),
          dialogs_(dialogs),
          context_(std::move(context)) {}

    // The page a note goes to: the newest page shown, when it lies in the work.
    struct Page {
        std::string file;   // relative to the content root
        std::string title;  // Windows-1252
    };
    std::optional<Page> NotePage() const;
    // The page of a history entry's URL, empty for one outside the work.
    std::string PageOf(const std::string& url) const;
    // The status bar's text for the page shown: "Notiz: " and the note's
    // first line (UTF-8), or nothing without a note.
    std::string StatusText() const;
    void OpenPage(const std::string& file);
    // Asks for a file and writes every bookmark and note into it.
    void Export();
    // Asks for a file and merges its bookmarks and notes; says what it took.
    void Import();

  private:
    const History& history_;
    Bookmarks& bookmarks_;
    Notes& notes_;
    Dialogs& dialogs_;
    Context context_;
};

}  // namespace tarvik
