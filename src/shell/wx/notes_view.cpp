/*
 * Shows two modal dialogs, one to edit the note of a page and one to list the notes of the work.
 * Each dialog is a local object whose handlers capture locals by reference, which holds because
 * ShowModal blocks until the dialog is ended. EditNote changes nothing itself and returns the
 * result to its caller, while ShowNotes deletes notes during the dialog and opens a page only
 * after it. Both call LayOut once the controls exist, since it takes the size from them and sets
 * the focus.
 */
#include "shell/wx/notes_view.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "resources/accessible_wx.h"
#include "shell/wx/dialogs_wx.h"

namespace tarvik {
namespace {

wxString Utf8Text(const std::string& utf8) {
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

// The buffer needs a name: data() points into it and must stay valid while the string copies the
// bytes.
std::string Utf8Of(const wxString& text) {
    const wxScopedCharBuffer b = text.utf8_str();
    return std::string(b.data(), b.length());
}

// The label above its control, the buttons in a row below them at the right.
void LayOut(wxDialog& dialog, wxWindow* label, wxWindow* control,
            std::initializer_list<wxButton*> buttons) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    for (wxButton* b : buttons) row->Add(b, 0, wxLEFT, dialog.FromDIP(8));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int gap = dialog.FromDIP(10);
    sizer->Add(label, 0, wxALL, gap);
    // Only the control has a proportion, so it takes the height gained when the reader enlarges
    // the dialog.
    sizer->Add(control, 1, wxEXPAND | wxLEFT | wxRIGHT, gap);
    sizer->Add(row, 0, wxEXPAND | wxALL, gap);
    // Fits the dialog to its children, so it follows the last Add and precedes the centring, which
    // needs the final size.
    dialog.SetSizerAndFit(sizer);
    dialog.SetEscapeId(wxID_CANCEL);
    dialog.CentreOnParent();
    control->SetFocus();
}

}  // namespace

// Gives one of three results: nothing after a cancel, an empty string after "Entfernen", otherwise
// the text of the field. Saving an emptied field also gives an empty string and so counts as a
// removal.
std::optional<std::string> EditNote(wxWindow* owner, const std::string& pageTitle,
                                    const std::string& text) {
    wxDialog dialog(owner, wxID_ANY, "Notiz", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* label = new wxStaticText(
        &dialog, wxID_ANY,
        wxString::FromUTF8("&Notiz zu \u201E") + WxText(pageTitle) + wxString::FromUTF8("\u201C:"));
    auto* field = new wxTextCtrl(&dialog, wxID_ANY, Utf8Text(text), wxDefaultPosition,
                                 dialog.FromDIP(wxSize(420, 180)), wxTE_MULTILINE);
    NameForScreenReaders(field, label->GetLabelText());
    auto* save = new wxButton(&dialog, wxID_OK, "&Speichern");
    auto* remove = new wxButton(&dialog, wxID_DELETE, "&Entfernen");
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Abbrechen");
    remove->Enable(!text.empty());
    save->SetDefault();
    // "Speichern" and "Entfernen" both end the dialog with wxID_OK; this flag tells them apart
    // afterwards.
    bool removed = false;
    remove->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        removed = true;
        dialog.EndModal(wxID_OK);
    });
    // Enter writes a new line; Ctrl+Enter saves, as in other programs' note fields.
    dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        // The modifiers are compared for equality, so Ctrl+Shift+Enter does not save here and is
        // passed on.
        if ((e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) &&
            e.GetModifiers() == wxMOD_CONTROL) {
            dialog.EndModal(wxID_OK);
            return;
        }
        e.Skip();
    });
    LayOut(dialog, label, field, {remove, cancel, save});
    field->SetInsertionPointEnd();
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return removed ? std::string() : Utf8Of(field->GetValue());
}

void ShowNotes(wxWindow* owner, Notes& notes, NoteCommands& commands) {
    wxDialog dialog(owner, wxID_ANY, "Notizen", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* label = new wxStaticText(&dialog, wxID_ANY, "&Notizen des Werks:");
    auto* list =
        new wxListBox(&dialog, wxID_ANY, wxDefaultPosition, dialog.FromDIP(wxSize(460, 240)));
    NameForScreenReaders(list, label->GetLabelText());
    auto* open = new wxButton(&dialog, wxID_OK, wxString::FromUTF8("\u00D6&ffnen"));
    auto* remove = new wxButton(&dialog, wxID_DELETE, wxString::FromUTF8("&L\u00F6schen"));
    auto* close = new wxButton(&dialog, wxID_CANCEL, wxString::FromUTF8("Schlie\u00DFen"));
    open->SetDefault();
    // files[i] is the page file of row i in the list. fill rebuilds both together, and chosen
    // relies on the two having the same order.
    std::vector<std::string> files;
    const auto fill = [&] {
        files.clear();
        wxArrayString lines;
        for (const Note& note : notes.All()) {
            files.push_back(note.file);
            // In a note of one line find gives npos, and substr then takes the whole text.
            const std::string first = note.text.substr(0, note.text.find('\n'));
            const wxString title = note.title.empty() ? WxText(note.file) : WxText(note.title);
            lines.Add(title + wxString::FromUTF8(" \u2013 ") + Utf8Text(first));
        }
        list->Set(lines);
        if (!files.empty()) list->SetSelection(0);
        open->Enable(!files.empty());
        remove->Enable(!files.empty());
    };
    fill();
    // The pointer leads into files, so it is good only until the next fill. It is null when no row
    // is selected.
    const auto chosen = [&]() -> const std::string* {
        const int at = list->GetSelection();
        return at == wxNOT_FOUND || static_cast<size_t>(at) >= files.size()
                   ? nullptr
                   : &files[static_cast<size_t>(at)];
    };
    std::string toOpen;
    const auto openChosen = [&] {
        if (const std::string* file = chosen()) {
            toOpen = *file;
            dialog.EndModal(wxID_OK);
        }
    };
    const auto removeChosen = [&] {
        const std::string* file = chosen();
        if (!file) return;
        // The row is read before fill, which moves the selection to 0. Removing the last of three
        // rows gives at = 2 with two files left, so min(2, 1) selects row 1.
        const int at = list->GetSelection();
        notes.SetNote(*file, "", "");
        fill();
        if (!files.empty()) list->SetSelection(std::min(at, static_cast<int>(files.size()) - 1));
    };
    open->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { openChosen(); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [&](wxCommandEvent&) { openChosen(); });
    remove->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { removeChosen(); });
    dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        // Only keys pressed in the list are handled here; with the focus on a button, Enter must
        // still reach that button.
        const bool inList = wxWindow::FindFocus() == list;
        if (inList && !e.HasAnyModifiers() &&
            (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)) {
            openChosen();
            return;
        }
        if (inList && !e.HasAnyModifiers() &&
            (e.GetKeyCode() == WXK_DELETE || e.GetKeyCode() == WXK_NUMPAD_DELETE)) {
            removeChosen();
            return;
        }
        e.Skip();
    });
    LayOut(dialog, label, list, {remove, close, open});
    // The return code is not needed, since only openChosen fills toOpen.
    dialog.ShowModal();
    // The page loads after the dialog has gone.
    if (!toOpen.empty()) commands.OpenPage(toOpen);
}

}  // namespace tarvik
