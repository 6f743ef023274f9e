/*
 * Ties the search state, engine, hit navigation and dialog together. Opening the dialog first
 * refreshes the area names from the program's ini file, then picks the template by them and hands
 * fresh logic to the runner; a search with given text only prepares the state and takes the same
 * path.
 */
#include "searchui/search_ui.h"

#include "platform/profile.h"

namespace tarvik {

SearchUi::SearchUi(Dialogs& dialogs, SearchDialogRunner& dialogRunner, ResultWindowPort& resultPort,
                   SearchUiPaths paths, std::function<void(const std::string&)> navigateContent,
                   std::function<std::string()> contentRoot, int indexLockWaitMs)
    : dialogs_(dialogs),
      dialogRunner_(dialogRunner),
      paths_(std::move(paths)),
      engine_(dialogs, state_, paths_.programDir, indexLockWaitMs),
      hits_(state_, dialogs, resultPort, std::move(navigateContent), std::move(contentRoot),
            paths_.programDir) {}

void SearchUi::OpenSearchDialog() {
    for (size_t n = 0; n < kAreaSlotCount; ++n) {
        dialogState_.areaSlots[n] = GetProfileString(kAreaSection, std::to_string(n), "",
                                                     paths_.programIniPath, kAreaNameCapacity);
    }
    const DialogTemplate& dialogTemplate =
        dialogState_.AreasConfigured() ? SearchDialogAreaTemplate() : SearchDialogTemplate();
    // Lives on the stack, so RunModal may return only when the dialog no longer needs it.
    SearchDialog logic(*this);
    dialogRunner_.RunModal(dialogTemplate, logic);
}

void SearchUi::StartSearchWithText(const std::string& text) {
    state_.queryText = text.substr(0, kMaxQueryText);
    // Must be set before the modal call, which blocks.
    dialogState_.autoStart = true;
    OpenSearchDialog();
}

}  // namespace tarvik
