// The about box: the program icon, the version text and an OK button, placed
// as the dialog template places them. Also the program icon for every window.
#pragma once

#include <wx/dialog.h>
#include <wx/iconbndl.h>

namespace tarvik {

class CAboutDlg : public wxDialog {
  public:
    explicit CAboutDlg(wxWindow* parent);
};

// The program icon in all its sizes.
wxIconBundle ProgramIcons();
// Makes the program icon the one of every window that has none of its own:
// dialogs, message boxes and file dialogs included.
void UseProgramIconForAllWindows();

}  // namespace tarvik
