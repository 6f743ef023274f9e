// The search dialog and the result window on wxWidgets: the modal dialog built
// from its template in dialog units, and the modeless result window owned by
// the main frame. They show what the core logic says and forward every event.
#pragma once

#include <functional>
#include <vector>

#include "ports/dialogs.h"
#include "searchui/result_window.h"
#include "searchui/search_dialog.h"

class wxWindow;

namespace tarvik {

class ResultWindowView;

class WxSearchWindows : public SearchDialogRunner, public ResultWindowPort {
  public:
    // mainWindow gives the main frame: owner of the result window, and of the
    // search dialog when no other window of the program is active.
    WxSearchWindows(Dialogs& dialogs, std::function<wxWindow*()> mainWindow)
        : dialogs_(dialogs), mainWindow_(std::move(mainWindow)) {}
    ~WxSearchWindows() override;

    void RunModal(const DialogTemplate& dialogTemplate, SearchDialog& logic) override;
    void Create(ResultWindow& logic) override;
    void Destroy() override;

    // The result window shown now, or none (for tests and the frame).
    ResultWindowView* ResultView() const { return resultView_; }

  private:
    Dialogs& dialogs_;
    std::function<wxWindow*()> mainWindow_;
    ResultWindowView* resultView_ = nullptr;
    // Owners of the search dialogs running now, innermost last, and result
    // windows closed under one of them: destroying such a window would take
    // the running dialog with it, so it waits, hidden, until that dialog ends.
    std::vector<wxWindow*> dialogOwners_;
    std::vector<ResultWindowView*> closedUnderDialog_;
};

}  // namespace tarvik
