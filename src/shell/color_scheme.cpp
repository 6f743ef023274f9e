/*
 * Maps the colour choice to and from the word kept for it in the user INI file, and settles a
 * choice against the desktop's setting.
 */
#include "shell/color_scheme.h"

#include "platform/profile.h"

namespace tarvik {
namespace {

// These words are the stored format: if "hell" were changed here, files already holding it would
// read as System.
constexpr const char* kLight = "hell";
constexpr const char* kDark = "dunkel";
constexpr const char* kSystem = "system";

}  // namespace

ColorScheme ReadColorScheme(const std::string& userIniPath) {
    const std::string value =
        GetProfileString(kColorSchemeSection, kColorSchemeKey, kSystem, userIniPath, 32);
    // No comparison with kSystem is needed, since it is also the fallback.
    if (EqualNoCase(value, kLight)) return ColorScheme::Light;
    if (EqualNoCase(value, kDark)) return ColorScheme::Dark;
    return ColorScheme::System;
}

bool StoreColorScheme(const std::string& userIniPath, ColorScheme scheme) {
    const char* value = scheme == ColorScheme::Light  ? kLight
                        : scheme == ColorScheme::Dark ? kDark
                                                      : kSystem;
    return WriteProfileString(kColorSchemeSection, kColorSchemeKey, value, userIniPath);
}

bool ShowsDark(ColorScheme scheme, bool desktopIsDark) {
    // The desktop counts only under System: Light on a dark desktop gives false.
    return scheme == ColorScheme::Dark || (scheme == ColorScheme::System && desktopIsDark);
}

}  // namespace tarvik
