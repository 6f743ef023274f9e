/*
 * Runs the modal search dialog and manages the modeless result window, which may itself own a
 * running dialog. RunModal records each dialog's owner, and Destroy checks that record to decide
 * whether a closed result window can go at once or must wait for RunModal to clear it away.
 */
#include "searchui/search_windows_wx.h"

#include <wx/window.h>

#include <algorithm>

#include "searchui/result_window_view.h"
#include "searchui/search_dialog_view.h"

namespace tarvik {

WxSearchWindows::~WxSearchWindows() {
    for (ResultWindowView* view : closedUnderDialog_) view->Destroy();
    if (resultView_) {
        resultView_->Detach();
        resultView_->Destroy();
    }
}

void WxSearchWindows::RunModal(const DialogTemplate& dialogTemplate, SearchDialog& logic) {
    // Owned by the window active now: the main frame, or the result window.
    wxWindow* owner = wxGetActiveWindow();
    // The active window may be a child control; its top-level window is what Destroy compares with
    // the result window.
    owner = owner ? wxGetTopLevelParent(owner) : nullptr;
    if (!owner && mainWindow_) owner = mainWindow_();
    dialogOwners_.push_back(owner);
    {
        // The inner block destroys the dialog before the waiting windows are swept, so no owner
        // goes before its dialog.
        SearchDialogWx dialog(owner, dialogTemplate, logic);
        dialog.Run();
    }
    dialogOwners_.pop_back();
    // With nested dialogs, a window that still owns an outer one stays until that one ends.
    std::erase_if(closedUnderDialog_, [this](ResultWindowView* view) {
        if (std::find(dialogOwners_.begin(), dialogOwners_.end(), view) != dialogOwners_.end())
            return false;
        view->Destroy();
        return true;
    });
}

void WxSearchWindows::Create(ResultWindow& logic) {
    wxWindow* owner = mainWindow_ ? mainWindow_() : nullptr;
    resultView_ = new ResultWindowView(owner, logic, dialogs_);
    resultView_->Bind(wxEVT_DESTROY, [this, view = resultView_](wxWindowDestroyEvent& e) {
        // Destroy events of child windows also travel up to here, so the sender is checked.
        if (e.GetEventObject() == view) {
            if (resultView_ == view) resultView_ = nullptr;
            std::erase(closedUnderDialog_, view);  // gone with the main frame
        }
        e.Skip();
    });
}

void WxSearchWindows::Destroy() {
    if (!resultView_) return;
    ResultWindowView* view = resultView_;
    // Cleared first, so ResultView reports none even while the window waits hidden.
    resultView_ = nullptr;
    view->Detach();
    if (std::find(dialogOwners_.begin(), dialogOwners_.end(), view) != dialogOwners_.end()) {
        view->Hide();
        closedUnderDialog_.push_back(view);
        return;
    }
    view->Destroy();
}

}  // namespace tarvik
