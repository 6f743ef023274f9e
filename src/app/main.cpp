// The desktop program: its own options, a check for a display, then the
// application object on the program folder.
#include <gtk/gtk.h>
#include <wx/app.h>

#include <cstdio>
#include <vector>

#include "app/program_arguments.h"
#include "library/library_file.h"
#include "library/open_works.h"
#include "platform/diagnostics.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "shell/wx/app_view.h"
#include "shell/wx/browser_wx.h"
#include "shell/wx/library_app.h"
#include "work/work_identity.h"

int main(int argc, char** argv) {
    using namespace tarvik;
    ProgramArguments args = ParseProgramArguments(argc, argv, ExecutablePath());
    switch (args.action) {
        case ProgramAction::Help:
            std::fputs(ProgramUsageText().c_str(), stdout);
            return 0;
        case ProgramAction::Version:
            std::fputs(ProgramVersionText().c_str(), stdout);
            return 0;
        case ProgramAction::UsageError:
            ReportDiagnosticUtf8(args.error);
            std::fputs("Try 'tarvik --help' for more information.\n", stderr);
            return 2;
        case ProgramAction::Failed:
            ReportDiagnosticUtf8(args.error);
            return 1;
        case ProgramAction::Run:
            break;
    }

    // GDK reads its environment (GDK_GL among it) as it parses the arguments,
    // which the toolkit would do only after the display below is open.
    ChooseDrawingPath();
    int gdkArgc = 1;
    char* gdkArgs[] = {argv[0], nullptr};
    char** gdkArgv = gdkArgs;
    gdk_parse_args(&gdkArgc, &gdkArgv);
    // The toolkit would end in an assertion without a display; say so instead.
    // The display opened here becomes the default one the toolkit then uses.
    if (!gdk_display_open(nullptr)) {
        ReportDiagnosticUtf8(NoDisplayText(ProcessEnvironment()));
        return 1;
    }

    const Environment env = ProcessEnvironment();
    const std::string libraryPath = LibraryFilePath(env);
    // Without a work (the installed program from the desktop's menu): the library.
    if (args.programDir.empty() && !HasStartPage(ProgramFolderOf(args.executablePath))) {
        wxApp::SetInstance(new LibraryApp(libraryPath, ExecutablePath(), env));
        int noArgs = 1;
        char* programOnly[] = {argv[0], nullptr};
        return wxEntry(noArgs, programOnly);
    }
    // A work given by its folder joins the library, once it looks like a work.
    if (!args.programDir.empty() && !args.noLibrary && !libraryPath.empty()) {
        const std::string programDir = NormalProgramDir(args.programDir);
        if (CheckWorkFolder(programDir).empty()) {
            const Status joined = AddWorkToLibrary(libraryPath, LibraryWorkOf(programDir));
            if (!joined.Ok())
                ReportDiagnosticUtf8(joined.Message() + " (the work is shown all the same)");
        }
    }

    std::vector<const char*> pageArgv{argv[0]};
    for (const std::string& a : args.pageArguments) pageArgv.push_back(a.c_str());
    ProgramOptions options =
        ProgramOptions::FromProcess(static_cast<int>(pageArgv.size()), pageArgv.data());
    options.executablePath = args.executablePath;
    options.instanceArguments = args.instanceArguments;
    options.registerOpenWork = true;
    options.libraryPath = libraryPath;
    if (!args.openHit.empty()) options.openHit = ParseWorkRequest(args.openHit);
    wxApp::SetInstance(new CtarvikApp(std::move(options)));
    // The command line belongs to the start page; the toolkit is shown none of it.
    int noArgs = 1;
    char* programOnly[] = {argv[0], nullptr};
    return wxEntry(noArgs, programOnly);
}
