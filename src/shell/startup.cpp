/*
 * Fills ShellState at start-up from the executable's path, the program's ini file and the
 * environment. LoadSettings comes first: it finds the program folder, reads the options and
 * settles the user's ini path. PrepareStartLocation then relies on the frames option read there to
 * choose the start page. Problems with folders, the ini name or the registry store are reported as
 * diagnostics and do not stop the start.
 */
#include "shell/startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/diagnostics.h"

namespace tarvik {
namespace {

// Keeps at most 259 bytes, one less than the capacity.
std::string CutPath(std::string path) {
    if (path.size() > kPathCapacity - 1) path.resize(kPathCapacity - 1);
    return path;
}

}  // namespace

void LoadSettings(ShellState& state, const std::string& executablePath, const Environment& env) {
    state.programFolder = ProgramFolderOf(executablePath.substr(0, kMaxPathLength));
    // A failure is only reported, because the paths below are built from programFolder and not
    // from the working folder.
    if (!state.programFolder.empty() && chdir(state.programFolder.c_str()) != 0) {
        ReportDiagnostic("cannot make " + state.programFolder +
                         " the working folder: " + std::strerror(errno));
    }
    state.programIniPath = CutPath(state.programFolder + kProgramIniName);
    const std::string& ini = state.programIniPath;

    AppSettings& s = state.settings;
    s.toolbarSetting = ReadTextSetting(kToolbarSetting, ini);
    s.menuSetting = ReadTextSetting(kMenuSetting, ini);
    s.showStatusBar = ReadNumberSetting(kStatusBarSetting, ini);
    s.framesMode = ReadNumberSetting(kFramesSetting, ini);

    // A fresh account may lack the configuration folder itself; the company
    // folder below it must exist for the bookmarks to be kept.
    // Without a home there is no user folder: nothing is created at the root,
    // and the bookmarks simply cannot be kept.
    std::string appData = AppDataFolder(env);
    std::string userFolder = appData + "/" + kCompanyFolder;
    if (!appData.empty()) {
        CreateFolderTree(appData);
        CreateFolder(userFolder);  // usually exists already
        if (!IsDirectory(userFolder))
            ReportDiagnostic("cannot make the folder " + userFolder + "; bookmarks cannot be kept");
    }
    std::string iniName = ReadTextSetting(kIniNameSetting, ini);
    // A name that could lead out of the user folder is replaced, so the user's settings stay
    // inside it.
    if (!IsPlainFileName(iniName)) {
        ReportDiagnostic(ini + ": IniName \"" + iniName +
                         "\" is no file name inside the user folder; " + kProgramIniName +
                         " is used");
        iniName = kProgramIniName;
    }
    state.userIniPath = CutPath(userFolder + "/" + iniName);

    s.defaultExtension = ReadTextSetting(kDefaultExtensionSetting, ini);
}

bool WriteBrowserEmulation(RegistryStore& registry) {
    if (registry.SetValue(kBrowserEmulationKey, kBrowserEmulationValueName, kBrowserEmulationValue))
        return true;
    ReportDiagnostic("cannot write the browser emulation value to " + registry.FilePath());
    return false;
}

std::string PrepareStartLocation(ShellState& state, const std::string& executablePath,
                                 const std::string& commandLine) {
    state.contentRoot = ContentRootOf(executablePath.substr(0, kMaxPathLength));
    std::string tail;
    if (state.settings.framesMode != 0) {
        tail = kFramesetPage;
    } else {
        tail = kSinglePage;
        // Without frames there is no content frame to address, so the name is emptied for all who
        // read it later.
        state.contentFrameName.clear();
    }
    if (!commandLine.empty()) tail += "?cmdline=" + commandLine;
    // The limit covers page name, "?cmdline=" and command line together, but not the content root.
    // A page name of 10 bytes leaves 259 - 10 - 9 = 240 for the command line.
    if (tail.size() > kStartUrlTailMax) tail.resize(kStartUrlTailMax);
    return state.contentRoot + tail;
}

}  // namespace tarvik
