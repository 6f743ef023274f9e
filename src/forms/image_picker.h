// Lets a page have the person choose a picture file and hands its path to the
// page's function browse_ok.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "forms/form_data.h"
#include "ports/dialogs.h"

namespace tarvik {

inline constexpr const char* kPictureFilter = "JPG-Bilder (*.jpg)|*.jpg|Alle Dateien (*.*)|*";
inline constexpr const char* kPictureExtension = "jpg";
inline constexpr const char* kPictureDialogTitle = "Bild ausw\xE4hlen";

// "javascript:browse_ok('...')" for the path, percent-encoded so that the
// script the URL stands for holds the literal unchanged and no marker of a
// page service can appear in the URL.
std::string BrowseOkUrl(std::string_view path);

class ImagePicker {
  public:
    // navigateView makes the program's own navigation of the whole view (no
    // target frame); picturesFolder gives the user's pictures folder.
    ImagePicker(Dialogs& dialogs, const FormDataState& state,
                std::function<void(const std::string& url)> navigateView,
                std::function<std::string()> picturesFolder = {})
        : dialogs_(dialogs),
          state_(state),
          navigateView_(std::move(navigateView)),
          picturesFolder_(std::move(picturesFolder)) {}

    // "#_browse_img".
    void PickImage();

  private:
    Dialogs& dialogs_;
    const FormDataState& state_;
    std::function<void(const std::string& url)> navigateView_;
    std::function<std::string()> picturesFolder_;
    // Where the last picture of this run was chosen: the dialog's own memory.
    std::string lastFolder_;
};

}  // namespace tarvik
