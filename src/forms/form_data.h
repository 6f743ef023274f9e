// Moving the form-data text of a page ("eingaben" of form "frm2") to and from a
// text file the person chooses. The text is never interpreted.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "platform/status.h"
#include "ports/browser.h"
#include "ports/dialogs.h"
#include "work/page_contract.h"

namespace tarvik {

inline constexpr size_t kDefaultFileNameMax = 255;
inline constexpr size_t kOverwriteQuestionMax = 255;
inline constexpr size_t kCreateErrorMax = 254;
inline constexpr size_t kFormElementsExamined = 2;

inline constexpr const char* kReadFailedText = "Die Datei konnte nicht gelesen werden";

// What the form-data dialogs keep for the run (Windows-1252 texts).
struct FormDataState {
    std::string defaultFileName;   // last "name1" value read
    std::string formFileName;      // shared by both dialogs: the last chosen path
    std::string rememberedFolder;  // where the form-data and picture dialogs start
};

struct FormSettings {
    int framesMode = 1;
    std::string defaultExtension = ".txt";
};

// Replaces the file by one holding exactly the bytes; the failure with its errno.
using FileWriter = std::function<Status(const std::string& corePath, std::string_view bytes)>;

// The dialogs' filter for an extension such as ".txt".
std::string FormDataFilter(const std::string& defaultExtension);
// defaultFileName made usable as a file name: ":" from the third character
// on, "/", "?", "*", '"' and "|" become blanks.
std::string CleanFileName(std::string name);
// The path with ".ext" appended when its file name has no extension.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

class FormDataExchange {
  public:
    // contentDocument gives the content frame's document (GetContentDocument).
    FormDataExchange(Browser& browser, Dialogs& dialogs, FormSettings settings,
                     FormDataState& state, Environment env,
                     std::function<std::optional<DocumentRef>()> contentDocument,
                     FileWriter writer = {});

    // "#_save_var": the page's text into a file; true when it was written.
    bool SaveFormInputs();
    // "#_load_var": a file's text into the page.
    void LoadFormInputs();

    std::optional<std::string> ReadFormData();
    void WriteFormData(const std::string& text);
    bool SaveFormDataFile(const std::string& text);
    std::optional<std::string> LoadFormDataFile();
    // Asks before replacing a file and offers to retry a failed write; true when written.
    bool WriteFormDataFile(const std::string& path, const std::string& text);
    void FindDocumentsFolder();

  private:
    std::optional<DocumentRef> FormDocument();
    std::optional<std::string> ChooseFile(bool save);

    Browser& browser_;
    Dialogs& dialogs_;
    FormSettings settings_;
    FormDataState& state_;
    Environment env_;
    std::function<std::optional<DocumentRef>()> contentDocument_;
    FileWriter writer_;
};

}  // namespace tarvik
