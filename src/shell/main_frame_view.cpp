#include "shell/main_frame_view.h"

#include <wx/sizer.h>

#include "platform/registry.h"

namespace tarvik {

CtarvikView::CtarvikView(ShellState& state, NavigationEvents& events, RegistryStore& registry)
    : state_(state), events_(events) {
    WriteBrowserEmulation(registry);  // a failure leaves the browser's own mode
}

bool CtarvikView::Create(wxWindow* parent, const wxString& backend) {
    if (!wxPanel::Create(parent, wxID_ANY)) return false;
    browser_ = std::make_unique<WxBrowser>(this, events_, state_.programFolder, backend);
    if (!browser_->Ready()) return false;
    content_ = std::make_unique<ContentNavigation>(*browser_, state_, events_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(browser_->View(), 1, wxEXPAND);
    SetSizer(sizer);
    return true;
}

void CtarvikView::OnInitialUpdate(const std::string& executablePath,
                                  const std::string& commandLine) {
    std::string start = PrepareStartLocation(state_, executablePath, commandLine);
    browser_->Navigate(start, "");
}

CMainFrame::CMainFrame() = default;

bool CMainFrame::Create(const wxString& title) {
    return wxFrame::Create(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 768));
}

void CMainFrame::SetView(CtarvikView* view) {
    view_ = view;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    SetSizer(sizer);
}

}  // namespace tarvik
