// Settings and paths fixed at start-up, read by the rest of the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "platform/registry.h"
#include "work/page_contract.h"
#include "work/settings.h"

namespace tarvik {

inline constexpr size_t kPathCapacity = 260;
// Room of the start URL after the content root.
inline constexpr size_t kStartUrlTailMax = 259;

inline constexpr const char* kCompanyFolder = "Velmora";

inline constexpr const char* kBrowserEmulationKey =
    "Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
inline constexpr const char* kBrowserEmulationValueName = "tarvik.exe";
inline constexpr const char* kBrowserEmulationValue = "9000";

struct AppSettings {
    std::string toolbarSetting = kToolbarSetting.defaultValue;
    std::string menuSetting = kMenuSetting.defaultValue;
    int showStatusBar = kStatusBarSetting.DefaultNumber();
    int framesMode = kFramesSetting.DefaultNumber();
    std::string defaultExtension = kDefaultExtensionSetting.defaultValue;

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
