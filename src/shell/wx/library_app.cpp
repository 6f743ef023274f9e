/*
 * Opens the library window: it prepares the library with the demo work on offer, shows the frame
 * and starts works by running the program's own executable with arguments. A failed preparation is
 * only reported; the window opens all the same.
 */
#include "shell/wx/library_app.h"

#include <wx/uilocale.h>

#include "library/library_file.h"
#include "platform/diagnostics.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "shell/shell_texts.h"
#include "shell/wx/about_dialog_view.h"

namespace tarvik {

// dialogs_ is made while frame_ is still null, so it gets a function that reads frame_ when an
// owner is wanted.
LibraryApp::LibraryApp(std::string libraryPath, std::string ownExecutable, Environment env)
    : libraryPath_(std::move(libraryPath)),
      ownExecutable_(std::move(ownExecutable)),
      env_(std::move(env)),
      dialogs_([this]() -> wxWindow* { return frame_; }) {}

bool LibraryApp::OnInit() {
    wxUILocale::UseDefault();
    // The installed program's first start: its demo work (bin/../share/tarvik/demo).
    const std::string demo = FolderOf(ownExecutable_) + "../share/tarvik/demo/programm";
    if (const Status started = StartLibrary(libraryPath_, {demo}); !started.Ok())
        ReportDiagnosticUtf8(started.Message());
    SetAppName(wxString::FromUTF8(kAppTitle));
    frame_ = new LibraryFrame(
        dialogs_,
        LibraryPage::Context{libraryPath_, env_, [this](const std::vector<std::string>& args) {
                                 return StartProgram(ownExecutable_, args);
                             }});
    frame_->SetIcons(ProgramIcons());
    SetTopWindow(frame_);
    frame_->Centre();
    frame_->Show(true);
    return true;
}

}  // namespace tarvik
