// The work's settings file, tarvik.ini in its program folder: every key of
// [Optionen] with its default, the room the reader gives its text and the
// kind of its value, and the keys and limits of [Suchbereiche]. The reader
// reads its settings and the checker judges them by this one table.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik {

inline constexpr const char* kProgramIniName = "tarvik.ini";
inline constexpr const char* kOptionsSection = "Optionen";

enum class SettingKind {
    Switch,     // a number, 0 or 1
    Toolbar,    // a text: "0" at its start hides the toolbar
    MenuFile,   // a text: "0" for none, else the menu file
    FileName,   // a text: a file name inside the user folder
    Extension,  // a text: a file name's ending with its dot
};

struct Setting {
    const char* key;
    const char* defaultValue;
    size_t capacity;  // of a text, terminator included; 0 for a number
    SettingKind kind;

    // The default of a number (one digit).
    constexpr int DefaultNumber() const { return defaultValue[0] - '0'; }
};

inline constexpr Setting kToolbarSetting{"Symbolleiste", "1", 16, SettingKind::Toolbar};
inline constexpr Setting kMenuSetting{"Menu", "0", 16, SettingKind::MenuFile};
inline constexpr Setting kStatusBarSetting{"show_status", "1", 0, SettingKind::Switch};
inline constexpr Setting kFramesSetting{"frames", "1", 0, SettingKind::Switch};
inline constexpr Setting kIniNameSetting{"IniName", kProgramIniName, 40, SettingKind::FileName};
inline constexpr Setting kDefaultExtensionSetting{"default_extension", ".txt", 16,
                                                  SettingKind::Extension};
// Read at every close request: the work may change it while the program runs.
inline constexpr Setting kSaveOnExitSetting{"speichern_beim_beenden", "0", 0, SettingKind::Switch};

// Every key of [Optionen], in the order the publisher's guide lists them.
inline constexpr std::array<const Setting*, 7> kOptionSettings = {
    &kToolbarSetting,   &kMenuSetting,    &kStatusBarSetting,
    &kFramesSetting,    &kIniNameSetting, &kDefaultExtensionSetting,
    &kSaveOnExitSetting};

inline constexpr size_t kToolbarSettingCapacity = kToolbarSetting.capacity;
inline constexpr size_t kMenuSettingCapacity = kMenuSetting.capacity;
inline constexpr size_t kIniNameCapacity = kIniNameSetting.capacity;
inline constexpr size_t kDefaultExtensionCapacity = kDefaultExtensionSetting.capacity;

// A text setting as the reader reads it from the file at iniPath: its
// default when missing, cut to its capacity.
std::string ReadTextSetting(const Setting& setting, const std::string& iniPath);
// A number setting as the reader reads it.
int ReadNumberSetting(const Setting& setting, const std::string& iniPath);

// Whether an IniName value names a file directly inside the user folder:
// not empty, no "/" or "\\", not "." or "..".
bool IsPlainFileName(std::string_view name);

// [Suchbereiche]: the names of the areas in slots "0" to "11" (slot 0 the
// whole work; an empty slot 0: no areas), each area n >= 1 with its filter
// "verz" + n.
inline constexpr const char* kSearchAreaSection = "Suchbereiche";
inline constexpr size_t kSearchAreaSlots = 12;
inline constexpr size_t kSearchAreaNameMax = 1099;
inline constexpr size_t kSearchAreaFilterMax = 1998;
inline std::string SearchAreaNameKey(size_t slot) {
    return std::to_string(slot);
}
inline std::string SearchAreaFilterKey(size_t area) {
    return "verz" + std::to_string(area);
}

}  // namespace tarvik
