// The program started without a work: the library page in its own window.
#pragma once

#include <wx/app.h>

#include <memory>

#include "library/library_wx.h"
#include "platform/paths.h"
#include "shell/wx/dialogs_wx.h"

namespace tarvik {

class LibraryApp : public wxApp {
  public:
    // ownExecutable starts the instances of the works.
    LibraryApp(std::string libraryPath, std::string ownExecutable, Environment env);
    bool OnInit() override;
    LibraryFrame* Frame() const { return frame_; }

  private:
    std::string libraryPath_;
    std::string ownExecutable_;
    Environment env_;
    LibraryFrame* frame_ = nullptr;
    WxDialogs dialogs_;
};

}  // namespace tarvik
