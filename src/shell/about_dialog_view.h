// The about box: the program icon, the version text and an OK button, placed
// as the dialog template places them.
#pragma once

#include <wx/dialog.h>

namespace tarvik {

class CAboutDlg : public wxDialog {
  public:
    explicit CAboutDlg(wxWindow* parent);
};

}  // namespace tarvik
