// The reader itself, started on a program folder given as argument, reporting
// when the content frame's first document has finished.
#include <wx/app.h>

#include "report.h"
#include "shell/app_view.h"

namespace {

class ProbeApp : public tarvik::CtarvikApp {
  public:
    using CtarvikApp::CtarvikApp;
    bool OnInit() override {
        if (!InitInstance()) return false;
        Events().AddLoadObserver([this](const tarvik::DocumentLoad& load) {
            const std::string& content = State().contentFrameName;
            if (content.empty() ? load.isTop : load.frameName == content) {
                bench::Report("tarvik");
                std::_Exit(0);
            }
        });
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    tarvik::ProgramOptions options = tarvik::ProgramOptions::FromProcess(1, argv);
    options.executablePath = std::string(argv[1]) + "/tarvik";
    wxApp::SetInstance(new ProbeApp(options));
    int noArgs = 1;
    char* programOnly[] = {argv[0], nullptr};
    return wxEntry(noArgs, programOnly);
}
