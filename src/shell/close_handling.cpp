#include "shell/close_handling.h"

#include "work/page_contract.h"
#include "work/settings.h"

namespace tarvik {

bool CloseHandling::OnClose() {
    // Read at every request: the work may change it while the program runs.
    if (ReadNumberSetting(kSaveOnExitSetting, state_.programIniPath) != 1) return true;
    if (state_.closeConfirmed) {
        state_.closeConfirmed = false;
        return true;
    }
    // A page that cannot answer would keep the window open for good.
    if (pagesMayAnswer_ && !pagesMayAnswer_()) return true;
    auto kind =
        browser_.RunScript(state_.contentFrameName, std::string("typeof ") + kSaveCheckFunction);
    if (!kind || *kind != "\"function\"") return true;
    content_.NavigateContent(std::string("javascript:") + kSaveCheckFunction + "()");
    return false;
}

void CloseHandling::ConfirmAndClose() {
    state_.closeConfirmed = true;
    if (request_) request_();
}

}  // namespace tarvik
