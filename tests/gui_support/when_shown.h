// Acts on a modal dialog once it is shown, for GUI tests that must answer a
// dialog of the program's own (the toolkit's testing hook covers only its own).
#pragma once

#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>

namespace tarvik::gui {

// Runs `act` on the first shown modal dialog of type T once it appears.
template <class T>
class WhenShown {
  public:
    explicit WhenShown(std::function<void(T*)> act) : act_(std::move(act)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<T*>(w);
                if (!dialog || !dialog->IsShown() || !dialog->IsModal() || done_) continue;
                done_ = true;
                timer_.Stop();
                act_(dialog);
                return;
            }
        });
        timer_.Start(30);
    }
    bool Done() const { return done_; }

  private:
    std::function<void(T*)> act_;
    wxTimer timer_;
    bool done_ = false;
};

}  // namespace tarvik::gui
