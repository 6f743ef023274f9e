// The main window and the view inside it that hosts the browser.
#pragma once

#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <string>

#include "shell/browser_wx.h"
#include "shell/content_navigation.h"
#include "shell/navigation_events.h"
#include "shell/startup.h"

namespace tarvik {

class RegistryStore;

// Fills the main frame's client area with the web view.
class CtarvikView : public wxPanel {
  public:
    // Records nothing in the window system yet: writes the browser emulation
    // value, as the view does before its browser exists.
    CtarvikView(ShellState& state, NavigationEvents& events, RegistryStore& registry);

    // Creates the panel and its browser; false when the browser cannot be made.
    bool Create(wxWindow* parent, const wxString& backend);

    // Computes contentRoot and loads the start page into the whole view.
    void OnInitialUpdate(const std::string& executablePath, const std::string& commandLine);

    WxBrowser& Browser() { return *browser_; }
    ContentNavigation& Content() { return *content_; }

  private:
    ShellState& state_;
    NavigationEvents& events_;
    std::unique_ptr<WxBrowser> browser_;
    std::unique_ptr<ContentNavigation> content_;
};

class CMainFrame : public wxFrame {
  public:
    CMainFrame();
    bool Create(const wxString& title);
    void SetView(CtarvikView* view);
    CtarvikView* View() const { return view_; }

  private:
    CtarvikView* view_ = nullptr;
};

}  // namespace tarvik
