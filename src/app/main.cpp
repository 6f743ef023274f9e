// The desktop program: its own options, a check for a display, then the
// application object on the program folder.
#include <gtk/gtk.h>
#include <wx/app.h>

#include <cstdio>
#include <vector>

#include "app/program_arguments.h"
#include "platform/diagnostics.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "shell/wx/app_view.h"
#include "shell/wx/browser_wx.h"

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

    std::vector<const char*> pageArgv{argv[0]};
    for (const std::string& a : args.pageArguments) pageArgv.push_back(a.c_str());
    ProgramOptions options =
        ProgramOptions::FromProcess(static_cast<int>(pageArgv.size()), pageArgv.data());
    options.executablePath = args.executablePath;
    options.instanceArguments = args.instanceArguments;
    wxApp::SetInstance(new CtarvikApp(std::move(options)));
    // The command line belongs to the start page; the toolkit is shown none of it.
    int noArgs = 1;
    char* programOnly[] = {argv[0], nullptr};
    return wxEntry(noArgs, programOnly);
}
