#include "searchui/search_windows_wx.h"

#include <wx/window.h>

#include "searchui/result_window_view.h"
#include "searchui/search_dialog_view.h"

namespace tarvik {

WxSearchWindows::~WxSearchWindows() {
    if (resultView_) {
        resultView_->Detach();
        resultView_->Destroy();
    }
}

void WxSearchWindows::RunModal(const DialogTemplate& dialogTemplate, SearchDialog& logic) {
    // Owned by the window active now: the main frame, or the result window.
    wxWindow* owner = wxGetActiveWindow();
    owner = owner ? wxGetTopLevelParent(owner) : nullptr;
    if (!owner && mainWindow_) owner = mainWindow_();
    SearchDialogWx dialog(owner, dialogTemplate, logic);
    dialog.Run();
}

void WxSearchWindows::Create(ResultWindow& logic) {
    wxWindow* owner = mainWindow_ ? mainWindow_() : nullptr;
    resultView_ = new ResultWindowView(owner, logic, dialogs_);
    resultView_->Bind(wxEVT_DESTROY, [this, view = resultView_](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == view && resultView_ == view) resultView_ = nullptr;
        e.Skip();
    });
}

void WxSearchWindows::Destroy() {
    if (!resultView_) return;
    ResultWindowView* view = resultView_;
    resultView_ = nullptr;
    view->Detach();
    view->Destroy();
}

}  // namespace tarvik
