// Notes: a short text the reader attaches to a page, kept in the user INI file
// beside the bookmarks (section "Notizen") and written as the bookmarks are:
// at once, in one replacement of the file, under the file's lock, with what
// another instance stored kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

inline constexpr const char* kNoteSection = "Notizen";
inline constexpr size_t kNoteTextMax = 4000;  // bytes of UTF-8, cut at a character
inline constexpr size_t kNoteTitleMax = 79;   // as the history keeps titles
inline constexpr size_t kNotesMax = 2000;     // pages with a note
inline constexpr const char* kNoteNotStoredText =
    "Die Notiz konnte nicht gespeichert werden; das Programm versucht es bei der n\xE4"
    "chsten \xC4"
    "nderung und beim Beenden noch einmal.";

struct Note {
    std::string file;   // page path relative to the content root, Windows-1252
    std::string title;  // the page's title when the note was written, Windows-1252
    std::string text;   // UTF-8, line breaks as "\n"
    bool operator==(const Note&) const = default;
};

// The page path a note or bookmark keeps for a history entry's URL: the URL
// without the content root's length of characters (as bookmarks take it).
std::string PagePathOf(std::string_view url, size_t rootLength);

// A note's text as stored: blanks at either end dropped, "\r\n" as "\n",
// cut to kNoteTextMax bytes between characters.
std::string CleanNoteText(std::string_view text);

// One line of the INI file for a note and back (nothing for a line that is
// not one); the line holds ASCII only, so that the file's encoding does not matter.
std::string EncodeNote(const Note& note);
std::optional<Note> DecodeNote(std::string_view line);

class Notes {
  public:
    explicit Notes(std::string userIniPath) : path_(std::move(userIniPath)) {}

    void Load();
    // Sets the page's note; an empty text removes it. Written at once; false
    // when the file could not be written (the change stays pending and goes
    // with the next change that can be written).
    bool SetNote(const std::string& file, const std::string& title, const std::string& text);
    // Adds notes taken from elsewhere: a page without a note gets it, one
    // with the same text or one that holds it already stays, one with
    // another text gets the new text after a blank line. How many changed.
    size_t Merge(const std::vector<Note>& notes, bool* stored = nullptr);

    // Writes what could not be written before (at exit); true when nothing is left.
    bool Flush() { return pending_.empty() || Store(); }

    const Note* NoteOf(const std::string& file) const;
    // By page path.
    const std::vector<Note>& All() const { return notes_; }

  private:
    struct Change {
        Note note;  // an empty text removes
        bool merge = false;
    };
    bool Store();

    std::string path_;
    std::vector<Note> notes_;
    std::vector<Change> pending_;
};

}  // namespace tarvik
