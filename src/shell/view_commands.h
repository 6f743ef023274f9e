// The view's command table: toolbar buttons, menu items and accelerator keys
// arrive here as command ids and become page commands, browser commands or
// operations of the reading aids. The wx frame only forwards ids and asks
// which commands are enabled.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/registry.h"
#include "ports/bookmark_commands.h"
#include "ports/browser.h"
#include "ports/dialogs.h"
#include "resources/command_ids.h"
#include "shell/color_scheme.h"
#include "shell/content_navigation.h"
#include "shell/reader_keys.h"
#include "shell/startup.h"
#include "work/page_order.h"

namespace tarvik {

inline constexpr const char* kPageSetupKey = "Software\\Microsoft\\Internet Explorer\\PageSetup";
inline constexpr const char* kPrintBackgroundValue = "Print_Background";
inline constexpr size_t kSavedPrintBackgroundMax = 255;

// Commands of which one is in effect at a time (the menus show them as
// radio items): 1 the text sizes, 2 the page zooms, 0 any other.
int ChoiceGroupOf(int id);

// What the main frame and the application do for some commands.
class FrameActions {
  public:
    virtual ~FrameActions() = default;
    virtual bool ToolbarShown() const = 0;
    virtual void ShowToolbar(bool show) = 0;
    virtual bool StatusBarShown() const = 0;
    virtual void ShowStatusBar(bool show) = 0;
    virtual void RequestClose() = 0;
    virtual void ShowHistoryDialog() = 0;
    virtual void ShowBookmarkDialog() = 0;
    // "Notiz...", "Notizen verwalten...", the export and the import.
    virtual void RunNoteCommand(int command) = 0;
    // Shows the pages light or dark as the choice says.
    virtual void ApplyColorScheme(ColorScheme scheme) = 0;
};

// The page-by-page state.
struct PageStepState {
    bool pending = false;  // a step was sent and no document has finished since
    PageSteps enabled;
};

class ViewCommands {
  public:
    ViewCommands(ShellState& state, Browser& browser, ContentNavigation& content,
                 RegistryStore& registry, Dialogs& dialogs, BookmarkCommands& bookmarks,
                 FrameActions& frame)
        : state_(state),
          browser_(browser),
          content_(content),
          registry_(registry),
          dialogs_(dialogs),
          bookmarks_(bookmarks),
          frame_(frame) {}

    // Runs a command; false when this table has no handler for it (or it is
    // disabled), so that the application may take it.
    bool Execute(int id);
    bool IsEnabled(int id) const;
    // Check marks: the toolbar and status bar items; the text size and the
    // page zoom in effect.
    bool IsChecked(int id) const;

    // What command 137 ("&Neue Suche..." of the result window) runs; without
    // it, page command 10100 is sent.
    void SetNewSearchCommand(std::function<void()> run) { newSearch_ = std::move(run); }
    // What the find commands of the reader's keys run (the command id is passed).
    void SetFindCommand(std::function<void(int)> run) { find_ = std::move(run); }

    // Page zoom by command id 250 to 257; any other value gives 100 percent.
    void PageZoom(int id);
    // The page order rule for a finished document's URL.
    void UpdatePageOrder(const std::string& url);
    // A finished document releases a pending page step.
    void ReleasePageStep() { pageStep_.pending = false; }
    // When the view is destroyed: puts the page-setup value back.
    void RestorePrintBackground();

    const PageStepState& PageStep() const { return pageStep_; }
    // Where "Seite als PDF speichern..." proposes its file (core text).
    void SetDocumentsFolder(std::string folder) { documentsFolder_ = std::move(folder); }
    // The colours chosen in an earlier run, applied.
    void LoadColorScheme();
    bool PrintRestorePending() const { return printRestorePending_; }

  private:
    void StepPage(int pageCommand);
    void PrintWithBackground();
    // The document printing addresses: the content frame's, or the top one without frames.
    std::optional<DocumentRef> PrintDocument();
    bool PrintBackgroundsOn() const;
    void OpenPage();
    void SaveDocument(bool askForName);

    ShellState& state_;
    Browser& browser_;
    ContentNavigation& content_;
    RegistryStore& registry_;
    Dialogs& dialogs_;
    BookmarkCommands& bookmarks_;
    FrameActions& frame_;
    PageStepState pageStep_;
    ColorScheme colorScheme_ = ColorScheme::System;
    std::string documentsFolder_;
    std::string pageUrl_;  // of the page whose reading order "Kapitel als PDF" saves
    bool printRestorePending_ = false;
    std::string savedPrintBackground_;
    std::string documentPath_;  // where "Speichern" writes once a name was chosen
    std::function<void()> newSearch_;
    std::function<void(int)> find_;
    // Text size and page zoom share the browser's zoom: choosing one puts the
    // other back to its middle step.
    int textSizeCommand_ = cmd::kTextSizeMedium;
    int zoomCommand_ = cmd::kZoomHundred;
};

}  // namespace tarvik
