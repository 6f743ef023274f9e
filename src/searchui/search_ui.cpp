#include "searchui/search_ui.h"

#include "platform/profile.h"
#include "shell/content_navigation.h"
#include "shell/hash_commands.h"
#include "shell/navigation_events.h"

namespace tarvik {

void OnNewSearchViewCommand(ContentNavigation& content) {
    content.SendPageCommand(kSearchPageCommand);
}

SearchUi::SearchUi(Dialogs& dialogs, SearchDialogRunner& dialogRunner, ResultWindowPort& resultPort,
                   SearchUiPaths paths, std::function<void(const std::string&)> navigateContent,
                   std::function<std::string()> contentRoot)
    : dialogs_(dialogs),
      dialogRunner_(dialogRunner),
      paths_(std::move(paths)),
      engine_(dialogs, state_, paths_.programDir),
      hits_(state_, dialogs, resultPort, std::move(navigateContent), std::move(contentRoot),
            paths_.programDir) {}

void SearchUi::OpenSearchDialog() {
    for (size_t n = 0; n < kAreaSlotCount; ++n) {
        dialogState_.areaSlots[n] = GetProfileString(kAreaSection, std::to_string(n), "",
                                                     paths_.programIniPath, kAreaNameCapacity);
    }
    const DialogTemplate& dialogTemplate =
        dialogState_.AreasConfigured() ? SearchDialogAreaTemplate() : SearchDialogTemplate();
    SearchDialog logic(*this);
    dialogRunner_.RunModal(dialogTemplate, logic);
}

void SearchUi::StartSearchWithText(const std::string& text) {
    state_.queryText = text.substr(0, kMaxQueryText);
    dialogState_.autoStart = true;
    OpenSearchDialog();
}

void SearchUi::ServeHashCommands(NavigationEvents& events) {
    events.ServeHashCommand(HashCommand::OpenSearchDialog,
                            [this](const HashDecision&) { OpenSearchDialog(); });
    events.ServeHashCommand(HashCommand::StartSearchWithText,
                            [this](const HashDecision& d) { StartSearchWithText(d.searchText); });
    events.ServeHashCommand(HashCommand::ShowResultWindow,
                            [this](const HashDecision&) { hits_.ShowResultWindow(); });
    events.ServeHashCommand(HashCommand::PreviousHit,
                            [this](const HashDecision&) { hits_.StepHit(-1); });
    events.ServeHashCommand(HashCommand::NextHit,
                            [this](const HashDecision&) { hits_.StepHit(+1); });
}

}  // namespace tarvik
