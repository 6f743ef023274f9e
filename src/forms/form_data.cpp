/*
 * Carries the text of a page's form to a file and back. Saving reads the form, asks for a path,
 * asks again before replacing a file and then writes; loading asks for a path, reads the file and
 * sets the hidden field. Each step hands on an optional, and an empty one ends the chain without
 * touching file or page. The shared state links the steps: reading the form leaves the name that
 * the next save dialog proposes, and each accepted choice can move the folder where the next
 * dialog starts.
 */
#include "forms/form_data.h"

#include "forms/form_files.h"
#include "platform/cp1252.h"

namespace tarvik {
namespace {

std::string Cut(std::string text, size_t max) {
    if (text.size() > max) text.resize(max);
    return text;
}

// The folder of a chosen file, as the process's directory would be after the dialog.
std::string FolderOfChoice(const std::string& path) {
    std::string folder = FolderOf(path);
    // The root keeps its slash, since stripping it would leave an empty folder, which ChooseFile
    // takes as not yet set.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

// Descriptions and patterns alternate between the bars; ".txt" gives "Formulardaten (*.txt)|*.txt"
// before the entry for all files.
std::string FormDataFilter(const std::string& defaultExtension) {
    return "Formulardaten (*" + defaultExtension + ")|*" + defaultExtension +
           "|Alle Dateien (*.*)|*";
}

std::string CleanFileName(std::string name) {
    for (size_t i = 0; i < name.size(); ++i) {
        char& c = name[i];
        // A colon in the first two places stays, as in a drive prefix: "C:a:b" becomes "C:a b".
        // Each character is replaced in place, so the length does not change.
        if ((c == ':' && i >= 2) || c == '/' || c == '?' || c == '*' || c == '"' || c == '|')
            c = ' ';
    }
    return name;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    if (extension.empty()) return path;
    const size_t slash = path.rfind('/');
    const std::string_view name =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    // Just the part after the last slash is examined, so a dot in a folder does not count:
    // "/w/a.b/form" with "txt" becomes "/w/a.b/form.txt". A name such as "form." has a dot and
    // stays as it is.
    if (name.empty() || name.find('.') != std::string_view::npos) return path;
    return path + "." + extension;
}

// Browser, dialogs and state are held by reference and must outlive this object. Without a writer,
// WriteFileCompletely is used.
FormDataExchange::FormDataExchange(Browser& browser, Dialogs& dialogs, FormSettings settings,
                                   FormDataState& state, Environment env,
                                   std::function<std::optional<DocumentRef>()> contentDocument,
                                   FileWriter writer)
    : browser_(browser),
      dialogs_(dialogs),
      settings_(std::move(settings)),
      state_(state),
      env_(std::move(env)),
      contentDocument_(std::move(contentDocument)),
      writer_(writer ? std::move(writer) : FileWriter(WriteFileCompletely)) {}

// The form is read before any dialog opens, so a page without the text field ends the save
// silently.
bool FormDataExchange::SaveFormInputs() {
    auto text = ReadFormData();
    return text && SaveFormDataFile(*text);
}

void FormDataExchange::LoadFormInputs() {
    if (auto text = LoadFormDataFile()) WriteFormData(*text);
}

std::optional<DocumentRef> FormDataExchange::FormDocument() {
    // In frames mode the form lies in the content frame; with mode 0 the top document is the page
    // itself.
    if (settings_.framesMode != 0) return contentDocument_ ? contentDocument_() : std::nullopt;
    if (!browser_.HasDocument(DocumentRef::Top)) return std::nullopt;
    return DocumentRef::Top;
}

// Also stores the proposed file name as a side effect, even when no text is found. An empty field
// still counts as text and can be saved. If a name occurs twice, the later element wins.
std::optional<std::string> FormDataExchange::ReadFormData() {
    auto document = FormDocument();
    if (!document) return std::nullopt;
    auto elements = browser_.FormElements(*document, kFormName, kFormElementsExamined);
    if (!elements) return std::nullopt;
    std::optional<std::string> text;
    for (size_t i = 0; i < elements->size() && i < kFormElementsExamined; ++i) {
        const FormElement& e = (*elements)[i];
        if (e.kind == ElementKind::OptionButton || e.kind == ElementKind::Other) continue;
        if (!e.value) continue;
        if (e.name == kFormTextElement) text = *e.value;
        if (e.name == kFileNameElement) state_.defaultFileName = Cut(*e.value, kDefaultFileNameMax);
    }
    return text;
}

void FormDataExchange::WriteFormData(const std::string& text) {
    auto document = FormDocument();
    if (!document) return;
    auto elements = browser_.FormElements(*document, kFormName, 1);
    // The target is chosen by position and kind, not by name: the form's first element must be a
    // hidden field, otherwise the page stays unchanged.
    if (!elements || elements->empty() || elements->front().kind != ElementKind::Hidden) return;
    browser_.SetHiddenValue(*document, kFormName, 0, text);
}

void FormDataExchange::FindDocumentsFolder() {
    // The system's folder names are UTF-8; core texts are Windows-1252.
    state_.rememberedFolder = Utf8ToCp1252(DocumentsFolder(env_));
    // The fallback also keeps the folder from staying empty, which would repeat the search at each
    // dialog.
    if (state_.rememberedFolder.empty()) state_.rememberedFolder = "/";
}

std::optional<std::string> FormDataExchange::ChooseFile(bool save) {
    if (state_.rememberedFolder.empty()) FindDocumentsFolder();
    const std::string& ext = settings_.defaultExtension;
    FileDialogRequest request;
    request.startFolder = state_.rememberedFolder;
    // The dialog starts in the remembered folder and proposes the last name.
    const size_t slash = state_.formFileName.rfind('/');
    request.fileName =
        slash == std::string::npos ? state_.formFileName : state_.formFileName.substr(slash + 1);
    request.filter = FormDataFilter(ext);
    // The dialog takes the extension without its dot, "txt" for ".txt". The empty case is kept
    // apart because substr(1) on an empty string throws.
    request.defaultExtension = ext.empty() ? std::string{} : ext.substr(1);
    auto chosen = save ? dialogs_.SaveFile(request) : dialogs_.OpenFile(request);
    // A dialog names a file by its full path; anything else is no choice.
    if (!chosen || chosen->empty() || chosen->front() != '/') return std::nullopt;
    // The extension can change the path after the dialog has closed, so a save must check for an
    // existing file under this final name, as WriteFormDataFile does.
    state_.formFileName = WithDefaultExtension(*chosen, request.defaultExtension);
    const std::string folder = FolderOfChoice(state_.formFileName);
    if (UsableName(folder)) state_.rememberedFolder = folder;
    return state_.formFileName;
}

bool FormDataExchange::SaveFormDataFile(const std::string& text) {
    // Replaces the last chosen path before the dialog opens, so after a cancelled save the next
    // dialog proposes this name.
    state_.formFileName = CleanFileName(state_.defaultFileName);
    auto path = ChooseFile(true);
    return path && WriteFormDataFile(*path, text);
}

std::optional<std::string> FormDataExchange::LoadFormDataFile() {
    auto path = ChooseFile(false);
    if (!path) return std::nullopt;
    auto text = ReadFormDataText(*path);
    // A cancelled dialog has returned above without a message; this one is for a chosen file that
    // could not be read.
    if (!text) ShowError(dialogs_, kReadFailedText);
    return text;
}

bool FormDataExchange::WriteFormDataFile(const std::string& path, const std::string& text) {
    if (FormDataFileExists(path)) {
        // The literal is split after \xFC because the following "be" are hex digits and would be
        // read as part of the escape.
        std::string question = Cut("Die Datei '" + ShownName(path) +
                                       "' existiert bereits. Soll die Datei \xFC"
                                       "berschrieben werden?",
                                   kOverwriteQuestionMax);
        if (dialogs_.ShowMessage(
                {question, "Hinweis", Buttons::YesNo, Icon::None, Owner::Active}) != Answer::Yes)
            return false;
    }
    // Each Retry writes the whole text again to the same path without repeating the overwrite
    // question. Abort and Ignore both end with false, so the caller sees the file as not written.
    for (;;) {
        const Status written = writer_(path, text);
        if (written.Ok()) return true;
        const ShownFileError e = FileErrorOfErrno(written.error);
        std::string message =
            Cut("Beim Erstellen der Datei '" + ShownName(path) + "' trat Fehler " +
                    std::to_string(e.number) + " auf [" + e.text + "]",
                kCreateErrorMax);
        if (dialogs_.ShowMessage({message, e.text, Buttons::AbortRetryIgnore, Icon::None,
                                  Owner::Active}) != Answer::Retry)
            return false;
    }
}

}  // namespace tarvik
