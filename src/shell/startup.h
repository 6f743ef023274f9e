// Settings and paths fixed at start-up, read by the rest of the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "platform/registry.h"
#include "work/work_files.h"

namespace tarvik {

// Capacities of the settings' texts, terminator included.
inline constexpr size_t kToolbarSettingCapacity = 16;
inline constexpr size_t kMenuSettingCapacity = 16;
inline constexpr size_t kIniNameCapacity = 40;
inline constexpr size_t kDefaultExtensionCapacity = 16;
inline constexpr size_t kPathCapacity = 260;
// Room of the start URL after the content root.
inline constexpr size_t kStartUrlTailMax = 259;

inline constexpr const char* kCompanyFolder = "Velmora";
inline constexpr const char* kContentFrame = "content";

inline constexpr const char* kBrowserEmulationKey =
    "Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
inline constexpr const char* kBrowserEmulationValueName = "tarvik.exe";
inline constexpr const char* kBrowserEmulationValue = "9000";

struct AppSettings {
    std::string toolbarSetting = "1";
    std::string menuSetting = "0";
    int showStatusBar = 1;
    int framesMode = 1;
    std::string defaultExtension = ".txt";

    bool ToolbarVisible() const { return toolbarSetting.empty() || toolbarSetting[0] != '0'; }
    bool HasMenuFile() const { return menuSetting != "0"; }
    bool StatusBarVisible() const { return showStatusBar != 0; }
};

// The shell's process-wide values; one instance lives for the run.
struct ShellState {
    std::string programFolder;  // with trailing "/"
    std::string programIniPath;
    std::string userIniPath;
    AppSettings settings;
    std::string contentRoot;  // with trailing "/", set by the initial update
    std::string contentFrameName = kContentFrame;
    bool closeConfirmed = false;
};

// Whether an IniName value names a file directly inside the user folder:
// not empty, no "/" or "\\", not "." or "..".
bool IsPlainFileName(std::string_view name);

// Finds the program folder, makes it the working directory, reads [Optionen],
// composes userIniPath and creates its folder.
void LoadSettings(ShellState& state, const std::string& executablePath, const Environment& env);

// Writes the browser emulation value; false when the store cannot be written.
// Kept though WebKit ignores it: the user's store holds "tarvik.exe" = 9000 after every start.
bool WriteBrowserEmulation(RegistryStore& registry);

// Computes contentRoot, chooses the start page (and empties contentFrameName
// without frames) and returns the start location: contentRoot + page, with
// "?cmdline=" and the command line as received when there is one.
std::string PrepareStartLocation(ShellState& state, const std::string& executablePath,
                                 const std::string& commandLine);

}  // namespace tarvik
