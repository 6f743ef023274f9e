/*
 * Passes start requests on to the process functions, converting arguments and URLs to UTF-8 but
 * handing program names, folders and document paths over unchanged.
 */
#include "shell/program_launcher.h"

#include "platform/cp1252.h"
#include "platform/process.h"

namespace tarvik {

bool SystemLauncher::Start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> utf8;
    for (const std::string& a : args) utf8.push_back(Cp1252ToUtf8(a));
    return StartProgram(program, utf8);
}

bool SystemLauncher::StartNamed(const std::string& windowsName, const std::string& programFolder) {
    return StartNamedProgram(windowsName, programFolder);
}

bool SystemLauncher::OpenWithDesktop(const std::string& url) {
    // The namespace must be named: unqualified, the call would find this method and recurse
    // without end.
    return tarvik::OpenWithDesktop(Cp1252ToUtf8(url));
}

bool SystemLauncher::OpenDocument(const std::string& path) {
    if (openDocument_) return openDocument_(path);
    return tarvik::OpenWithDesktop(path);
}

void ShowPrintPreview(const std::string& pdfPath, ProgramLauncher& launcher, Dialogs& dialogs) {
    // The error box appears only when the launcher reports failure.
    if (launcher.OpenDocument(pdfPath)) return;
    dialogs.ShowMessage({kNoPreviewViewerText, "Fehler", Buttons::Ok, Icon::Error, Owner::Active});
}

}  // namespace tarvik
