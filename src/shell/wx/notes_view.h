// The note of a page ("Notiz") and the list of all notes ("Notizen"), on
// wxWidgets; what they change goes through Notes and NoteCommands.
#pragma once

#include <optional>
#include <string>

#include "reading/note_commands.h"

class wxWindow;

namespace tarvik {

// Edits the note of a page; the new text (UTF-8, empty to remove it), or
// nothing when the reader cancelled.
std::optional<std::string> EditNote(wxWindow* owner, const std::string& pageTitle,
                                    const std::string& text);

// Lists every note of the work with its page; "Öffnen" shows the page,
// "Löschen" removes the note.
void ShowNotes(wxWindow* owner, Notes& notes, NoteCommands& commands);

}  // namespace tarvik
