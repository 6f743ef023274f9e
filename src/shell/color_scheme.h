// The reader's choice of light or dark pages ("Hell", "Dunkel", "Wie das
// System"), kept in the user INI file.
#pragma once

#include <string>

namespace tarvik {

enum class ColorScheme { Light, Dark, System };

inline constexpr const char* kColorSchemeSection = "Ansicht";
inline constexpr const char* kColorSchemeKey = "Farben";

// "System" when the file has no choice or an unknown one.
ColorScheme ReadColorScheme(const std::string& userIniPath);
// Written in one replacement of the file under its lock; false on failure.
bool StoreColorScheme(const std::string& userIniPath, ColorScheme scheme);
// Whether pages are shown dark with that choice and the desktop's own.
bool ShowsDark(ColorScheme scheme, bool desktopIsDark);

}  // namespace tarvik
