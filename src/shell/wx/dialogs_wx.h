// The Dialogs port on wxWidgets: message boxes with German button labels, the
// file dialogs and the wait cursor.
#pragma once

#include <wx/dialog.h>

#include <functional>

#include "ports/dialogs.h"

class wxWindow;

namespace tarvik {

// The Abort/Retry/Ignore box, which the toolkit lacks. Ends with wxID_ABORT,
// wxID_RETRY or wxID_IGNORE.
class AbortRetryIgnoreDialog : public wxDialog {
  public:
    AbortRetryIgnoreDialog(wxWindow* parent, const wxString& text, const wxString& caption,
                           Icon icon);
};

class WxDialogs : public Dialogs {
  public:
    // mainWindow gives the window that owns boxes asked for with an owner
    // when no other window of ours is active.
    explicit WxDialogs(std::function<wxWindow*()> mainWindow)
        : mainWindow_(std::move(mainWindow)) {}

    Answer ShowMessage(const Message& message) override;
    std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
    void BeginWait() override;
    void EndWait() override;

  private:
    wxWindow* OwnerWindow(Owner owner) const;
    std::optional<std::string> FileDialog(const FileDialogRequest& request, bool save);
    std::function<wxWindow*()> mainWindow_;
};

// A Windows-1252 text as a wx string.
wxString WxText(const std::string& cp1252);
// A wx string as Windows-1252.
std::string CoreText(const wxString& text);

}  // namespace tarvik
