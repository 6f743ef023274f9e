/*
 * Shows modal message boxes and file dialogs and turns what the person chose into the program's
 * own answers and paths. Text arrives as Windows-1252, goes through WxText to the toolkit, and a
 * chosen path comes back through CoreText one character at a time. Both kinds of dialog ask
 * OwnerWindow for their parent just before they are built, so the owner follows the window active
 * at that moment. Three-button abort boxes take a class of their own; the other boxes use the
 * toolkit's message dialog with German labels.
 */
#include "shell/wx/dialogs_wx.h"

#include <gtk/gtk.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "resources/accessible_wx.h"

namespace tarvik {

// Goes by way of UTF-8, so the result does not depend on the locale, as an implicit conversion
// from a narrow string would.
wxString WxText(const std::string& cp1252) {
    return wxString::FromUTF8(Cp1252ToUtf8(cp1252));
}

std::string CoreText(const wxString& text) {
    // The buffer must stay a named local: the string view below points into it. Passing the length
    // keeps text after an embedded null character.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Utf8ToCp1252(std::string_view(utf8.data(), utf8.length()));
}

namespace {

long IconStyle(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return wxICON_INFORMATION;
        case Icon::Warning:
            return wxICON_WARNING;
        case Icon::Error:
            return wxICON_ERROR;
        case Icon::Question:
            return wxICON_QUESTION;
        case Icon::None:
            break;
    }
    // wxICON_NONE asks for no icon at all, which differs from leaving the icon flags out.
    return wxICON_NONE;
}

wxArtID IconArt(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return wxART_INFORMATION;
        case Icon::Warning:
            return wxART_WARNING;
        case Icon::Error:
            return wxART_ERROR;
        case Icon::Question:
            return wxART_QUESTION;
        case Icon::None:
            break;
    }
    // An empty art id names no picture; the dialog's constructor tests for Icon::None before it
    // asks for a bitmap.
    return {};
}

// The text of the first label that points to a widget, empty without one.
wxString LabelOf(GtkWidget* widget) {
    wxString label;
    GList* labels = gtk_widget_list_mnemonic_labels(widget);
    // A label with empty text does not end the search, so a later label that has text is still
    // found.
    for (GList* l = labels; l && label.empty(); l = l->next)
        if (GTK_IS_LABEL(l->data))
            label = wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(l->data)));
    // The list belongs to the caller but the labels in it do not, so the list alone is freed.
    g_list_free(labels);
    return label;
}

// GTK names the file dialog's file list and search field but leaves its name
// field and location field (each with a label), its places and its file type
// unnamed, or reads the file type's choice as its name.
void NameFileDialogControls(GtkWidget* widget) {
    // At most one of the three is true for a widget; they decide which fallback name applies
    // below.
    const bool field = GTK_IS_ENTRY(widget), places = GTK_IS_LIST_BOX(widget),
               types = GTK_IS_COMBO_BOX(widget);
    if (field || places || types) {
        AtkObject* accessible = gtk_widget_get_accessible(widget);
        const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
        wxString label = LabelOf(widget);
        // A real label wins over these fixed names. An entry without a label gets no fallback and
        // stays as it is.
        if (label.empty() && places) label = wxString::FromUTF8("Orte");
        if (label.empty() && types) label = wxString::FromUTF8("Dateityp");
        // An entry or list box that already has a name keeps it. A combo box is renamed
        // regardless, because the name it reports may be its current choice.
        if (accessible && !label.empty() && (types || !name || !*name))
            NameForScreenReaders(widget, label);
    }
    // A named widget can be a container too, so the walk goes on below it. The returned list is
    // ours to free, the children are not.
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next) NameFileDialogControls(GTK_WIDGET(c->data));
        g_list_free(children);
    }
}

}  // namespace

// Builds icon and text side by side over a centred row of buttons; the caller runs it with
// ShowModal and reads the button's id as the result.
AbortRetryIgnoreDialog::AbortRetryIgnoreDialog(wxWindow* parent, const wxString& text,
                                               const wxString& caption, Icon icon)
    : wxDialog(parent, wxID_ANY, caption) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    if (icon != Icon::None)
        body->Add(new wxStaticBitmap(this, wxID_ANY,
                                     wxArtProvider::GetBitmap(IconArt(icon), wxART_MESSAGE_BOX)),
                  0, wxALL, 10);
    body->Add(new wxStaticText(this, wxID_ANY, text), 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    top->Add(body, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> ids[] = {
        {wxID_ABORT, "&Abbrechen"}, {wxID_RETRY, "&Wiederholen"}, {wxID_IGNORE, "&Ignorieren"}};
    for (auto [id, label] : ids) {
        auto* b = new wxButton(this, id, wxString::FromUTF8(label));
        // The toolkit does not end a dialog by itself for these ids, so each button does it with
        // its own. The capture copies id by name, since it is a structured binding and changes
        // with each turn of the loop.
        b->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { EndModal(id); });
        buttons->Add(b, 0, wxALL, 5);
    }
    top->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 5);
    SetEscapeId(wxID_NONE);  // like the Windows box: no way out but a button
    // The fit comes before the centring, which needs the final size.
    SetSizerAndFit(top);
    CentreOnParent();
}

wxWindow* WxDialogs::OwnerWindow(Owner owner) const {
    if (owner == Owner::None) return nullptr;
    // The active window may be a dialog of ours; its top-level window then owns the new box, so
    // that the box stays above it. The main window is the fallback, and null when no function was
    // given.
    if (wxWindow* active = wxGetActiveWindow()) return wxGetTopLevelParent(active);
    return mainWindow_ ? mainWindow_() : nullptr;
}

Answer WxDialogs::ShowMessage(const Message& message) {
    wxWindow* parent = OwnerWindow(message.owner);
    const wxString text = WxText(message.text);
    const wxString caption = WxText(message.caption);
    if (message.buttons == Buttons::AbortRetryIgnore) {
        AbortRetryIgnoreDialog dialog(parent, text, caption, message.icon);
        int id = dialog.ShowModal();
        // A result other than Retry or Ignore counts as Abort.
        return id == wxID_RETRY    ? Answer::Retry
               : id == wxID_IGNORE ? Answer::Ignore
                                   : Answer::Abort;
    }
    long style = IconStyle(message.icon);
    switch (message.buttons) {
        case Buttons::YesNo:
            style |= wxYES_NO;
            break;
        case Buttons::YesNoCancel:
            style |= wxYES_NO | wxCANCEL;
            break;
        // Any other button set gets a single OK button.
        default:
            style |= wxOK;
            break;
    }
    wxMessageDialog dialog(parent, text, caption, style);
    const wxString yes = wxString::FromUTF8("&Ja"), no = wxString::FromUTF8("&Nein");
    const wxString cancel = wxString::FromUTF8("&Abbrechen"), ok = wxString::FromUTF8("OK");
    // The labels replace the toolkit's own, which follow the system's language, and must be set
    // before the dialog is shown.
    if (message.buttons == Buttons::YesNoCancel)
        dialog.SetYesNoCancelLabels(yes, no, cancel);
    else if (message.buttons == Buttons::YesNo)
        dialog.SetYesNoLabels(yes, no);
    else
        dialog.SetOKLabel(ok);
    switch (dialog.ShowModal()) {
        case wxID_OK:
            return Answer::Ok;
        case wxID_YES:
            return Answer::Yes;
        case wxID_NO:
            return Answer::No;
        default:
            break;
    }
    // Reached when the box ended without one of the ids above, as by closing it. The answer is
    // then the most cautious one the box offers: No for Yes/No, Cancel for Yes/No/Cancel, and Ok
    // where there was no choice.
    return message.buttons == Buttons::Ok      ? Answer::Ok
           : message.buttons == Buttons::YesNo ? Answer::No
                                               : Answer::Cancel;
}

// Runs the open or save dialog and gives the path in Windows-1252, or nothing when it was
// cancelled. The fallback title is Windows-1252 too, as WxText expects. Its literal is split after
// \xD6 because a hex escape takes in all hex digits that follow, and the f of the next letters is
// one.
std::optional<std::string> WxDialogs::FileDialog(const FileDialogRequest& request, bool save) {
    // A request without a title gets the system's own, as the Windows dialogs do.
    const std::string title = !request.title.empty() ? request.title
                              : save                 ? std::string("Speichern unter")
                                                     : std::string(
                                                           "\xD6"
                                                                           "ffnen");
    wxFileDialog dialog(OwnerWindow(Owner::Active), WxText(title), WxText(request.startFolder),
                        WxText(request.fileName), WxText(request.filter),
                        save ? wxFD_SAVE : wxFD_OPEN);
    // The native widgets exist once the dialog is constructed; naming them has to happen before
    // ShowModal, which does not return until the dialog is over.
    NameFileDialogControls(static_cast<GtkWidget*>(dialog.GetHandle()));
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    const wxString chosen = dialog.GetPath();
    std::string path;
    bool unusable = false;
    // Converting one character at a time tells a real question mark from one that stands in for a
    // character Windows-1252 lacks. For a name "Ω?" the first character becomes kUnusableCharacter
    // and the second stays "?"; converted as a whole, both would look alike.
    for (wxUniChar c : chosen) {
        std::string one = CoreText(wxString(c));
        if (one == "?" && c != '?') {
            one = std::string(1, kUnusableCharacter);
            unusable = true;
        }
        path += one;
    }
    // The message uses the original UTF-8 name, since the converted one has lost the characters in
    // question. The path is still returned, with the marks in it.
    if (unusable)
        ReportDiagnosticUtf8(chosen.utf8_string() +
                             ": the name holds characters outside Windows-1252 and cannot be used");
    // The dot is looked for in the last path component, so a dot in a folder name does not count.
    // With the extension "txt", "/a.b/notes" becomes "/a.b/notes.txt", while "/a.b/notes.old" is
    // left alone. An extension given as ".txt" gets no second dot.
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!request.defaultExtension.empty() && name.find('.') == std::string::npos) {
        path += request.defaultExtension.front() == '.' ? request.defaultExtension
                                                        : "." + request.defaultExtension;
    }
    return path;
}

std::optional<std::string> WxDialogs::OpenFile(const FileDialogRequest& request) {
    return FileDialog(request, false);
}

std::optional<std::string> WxDialogs::SaveFile(const FileDialogRequest& request) {
    return FileDialog(request, true);
}

// The toolkit counts nested calls, so every BeginWait needs its own EndWait before the normal
// cursor returns.
void WxDialogs::BeginWait() {
    wxBeginBusyCursor();
}

void WxDialogs::EndWait() {
    wxEndBusyCursor();
}

}  // namespace tarvik
