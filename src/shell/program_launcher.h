// How the shell starts other programs: a seam over the process functions, so
// that what would be started can be checked without starting it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ports/dialogs.h"

namespace tarvik {

class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // program with each of args as one argument; never through a shell, never waited for.
    virtual bool Start(const std::string& program, const std::vector<std::string>& args) = 0;
    // A program the pages name in its Windows form ("lindora.exe"): the program folder, then PATH.
    virtual bool StartNamed(const std::string& windowsName, const std::string& programFolder) = 0;
    // A URL with the desktop's default program, as one argument.
    virtual bool OpenWithDesktop(const std::string& url) = 0;
    // A file (its UTF-8 path on disk) with the desktop's application for its
    // type; false when there is none or it did not start.
    virtual bool OpenDocument(const std::string& path) = 0;
};

// The launcher of the running program (platform/process). Texts arrive as
// Windows-1252 and leave as UTF-8.
class SystemLauncher : public ProgramLauncher {
  public:
    // openDocument asks the desktop which application shows a file; without
    // it the file goes to xdg-open, which cannot tell.
    explicit SystemLauncher(std::function<bool(const std::string& path)> openDocument = {})
        : openDocument_(std::move(openDocument)) {}
    bool Start(const std::string& program, const std::vector<std::string>& args) override;
    bool StartNamed(const std::string& windowsName, const std::string& programFolder) override;
    bool OpenWithDesktop(const std::string& url) override;
    bool OpenDocument(const std::string& path) override;

  private:
    std::function<bool(const std::string& path)> openDocument_;
};

inline constexpr const char* kNoPreviewViewerText =
    "Keine Anwendung zum Anzeigen der Druckvorschau gefunden. Installieren Sie ein Programm "
    "zum Anzeigen von PDF-Dateien, oder drucken Sie die Seite mit \x84In Datei drucken\x93 in "
    "eine PDF-Datei.";
// Shows the print preview's PDF file (UTF-8 path) with the desktop's viewer,
// or says that there is none.
void ShowPrintPreview(const std::string& pdfPath, ProgramLauncher& launcher, Dialogs& dialogs);

}  // namespace tarvik
