// Keeps a benchmark that runs the program from waiting for good: a message
// box fails it at once with its text, and a time limit ends it with a clear
// failure whatever the program is doing.
#pragma once

#include <wx/dialog.h>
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

}  // namespace bench
