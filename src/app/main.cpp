// The desktop program: the application object on the process's own folders.
#include <wx/app.h>

#include "shell/app_view.h"

int main(int argc, char** argv) {
    wxApp::SetInstance(new tarvik::CtarvikApp(tarvik::ProgramOptions::FromProcess(argc, argv)));
    // The command line belongs to the start page; the toolkit is shown none of it.
    int noArgs = 1;
    char* programOnly[] = {argv[0], nullptr};
    return wxEntry(noArgs, programOnly);
}
