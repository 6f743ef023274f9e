// Keeps a benchmark that runs the program from waiting for good: a message
// box fails it at once with its text, and a time limit ends it with a clear
// failure whatever the program is doing.
#pragma once

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace bench {

class FailOnModal : public wxModalDialogHook {
  public:
    explicit FailOnModal(std::string name) : name_(std::move(name)) { Register(); }
    ~FailOnModal() override { Unregister(); }

  protected:
    int Enter(wxDialog* dialog) override {
        std::string text = dialog->GetTitle().utf8_string();
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            text = box->GetCaption().utf8_string() + ": " + box->GetMessage().utf8_string();
        std::fprintf(stderr, "%s: FAILED, the program opened a modal box (%s)\n", name_.c_str(),
                     text.c_str());
        std::fflush(stdout);
        std::_Exit(1);
    }
    void Exit(wxDialog*) override {}

  private:
    std::string name_;
};

// Ends the process with a failure after the given time; the thread outlives
// nothing, since the process ends either way.
inline void FailAfter(std::chrono::seconds limit, const std::string& name) {
    std::thread([limit, name] {
        std::this_thread::sleep_for(limit);
        std::fprintf(stderr, "%s: FAILED, not finished within %lld s\n", name.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stdout);
        std::_Exit(1);
    }).detach();
}

// The toolkit of a benchmark that shows windows (a display is needed), with the
// time limit set once it runs; ended when it goes.
class Toolkit {
  public:
    Toolkit(int& argc, char** argv, std::chrono::seconds limit = std::chrono::seconds(240)) {
        wxApp::SetInstance(new wxApp);
        started_ = wxEntryStart(argc, argv);
        if (!started_) return;
        FailAfter(limit, argv[0]);
        wxTheApp->CallOnInit();
    }
    ~Toolkit() {
        if (started_) wxEntryCleanup();
    }
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;
    bool Started() const { return started_; }

  private:
    bool started_ = false;
};

// A running event loop in which a modal box fails the benchmark, and a shown
// frame for the windows it measures.
class WindowSession {
  public:
    explicit WindowSession(const std::string& name)
        : noBoxes_(name),
          active_(&loop_),
          frame_(new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700))) {
        frame_->Show();
    }
    ~WindowSession() {
        frame_->Destroy();
        while (loop_.Pending()) loop_.Dispatch();
    }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;
    wxFrame* Frame() const { return frame_; }
    wxGUIEventLoop& Loop() { return loop_; }

  private:
    FailOnModal noBoxes_;
    wxGUIEventLoop loop_;
    wxEventLoopActivator active_;
    wxFrame* frame_;
};

}  // namespace bench
