#include "forms/image_picker.h"

#include "forms/form_files.h"
#include "platform/paths.h"
#include "platform/script_text.h"
#include "platform/url_text.h"

namespace tarvik {

std::string BrowseOkUrl(std::string_view path) {
    const std::string literal = JsStringLiteral(path);
    // The literal's double quotes become the single quotes of the call; what
    // lies between them is escaped already and is percent-encoded for the URL.
    return "javascript:browse_ok('" +
           PercentEncode(std::string_view(literal).substr(1, literal.size() - 2), "/\\") + "')";
}

void ImagePicker::PickImage() {
    FileDialogRequest request;
    request.title = kPictureDialogTitle;
    // Until form data was saved or loaded the dialog's own default: the folder
    // of the last picture, else the pictures folder.
    request.startFolder = state_.rememberedFolder;
    if (request.startFolder.empty()) request.startFolder = lastFolder_;
    if (request.startFolder.empty() && picturesFolder_) request.startFolder = picturesFolder_();
    request.filter = kPictureFilter;
    request.defaultExtension = kPictureExtension;
    auto chosen = dialogs_.OpenFile(request);
    if (!chosen || chosen->empty() || chosen->front() != '/') return;
    // A name the page could not be given exactly is not given at all.
    if (!UsableName(*chosen)) return;
    // Folders here are already separated by "/"; a backslash is part of a
    // file's name and stays, so that the page receives the real path.
    const std::string path = WithDefaultExtension(*chosen, kPictureExtension);
    lastFolder_ = FolderOf(path);
    if (navigateView_) navigateView_(BrowseOkUrl(path));
}

}  // namespace tarvik
