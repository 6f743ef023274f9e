// The find bar under the page: "Suchen:", the field, "Weiter", "Zurück",
// "Groß-/Kleinschreibung" and what was found. It forwards to FindInPage,
// which asks WebKit's find controller of the view.
#pragma once

#include <wx/panel.h>

#include <functional>
#include <memory>

#include "shell/find_in_page.h"

class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class wxWebView;

namespace tarvik {

class FindBarView : public wxPanel {
  public:
    FindBarView(wxWindow* parent, wxWebView* view);
    ~FindBarView() override;

    // Ctrl+F: shows the bar and puts the focus in its field, text selected.
    void Open();
    // F3, Shift+F3: the next or previous match; opens the bar when it is closed.
    void Step(bool forward);
    // Escape: hides the bar, drops the highlights, gives the page the focus.
    void Close();
    // A new page in the view: its matches are searched again.
    void PageChanged();

    bool HasFocusInside() const;
    wxString Status() const;

  private:
    void ShowStatus();
    void OnKey(wxKeyEvent& event);

    wxWebView* view_;
    void* matchStyle_ = nullptr;  // WebKitUserStyleSheet while the bar is open
    void ShowCurrentMatch(bool show);
    FindInPage* logicForFinder_ = nullptr;  // the finder's reports go here while it lives
    std::unique_ptr<PageFinder> finder_;
    std::unique_ptr<FindInPage> logic_;
    wxTextCtrl* field_ = nullptr;
    wxCheckBox* matchCase_ = nullptr;
    wxStaticText* status_ = nullptr;
};

}  // namespace tarvik
